#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The common part of the engine's listeners: told when a source takes them
// on (add) and lets them go (remove, or the source detaches everyone).
class IListener : public IInterface {
public:
    static constexpr int32_t kId = 54;

    virtual void OnAttached(IInterface* source) = 0;  // op1
    virtual void OnDetached(IInterface* source) = 0;  // op2

protected:
    ~IListener() = default;
};

}  // namespace vlmx
