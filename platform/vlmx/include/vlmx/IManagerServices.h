#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The manager's interface 45, which the program asks for and keeps at start.
// No caller names an operation of it yet.
class IManagerServices : public IInterface {
public:
    static constexpr int32_t kId = 45;

protected:
    virtual ~IManagerServices() = default;
};

}  // namespace vlmx
