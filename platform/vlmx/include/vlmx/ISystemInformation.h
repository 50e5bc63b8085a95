#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// The engine's description of itself for problem reports: a new object each
// time the manager is asked for id 126.
class ISystemInformation : public IInterface {
public:
    static constexpr int32_t kId = 126;

    // An 8-bit XML text: <system-info><engine version=".."/><drives
    // count="N"><drive index=".."/>...</drives></system-info>; one
    // reference for the caller.
    virtual IString* getText() = 0;  // op1

protected:
    virtual ~ISystemInformation() = default;
};

}  // namespace vlmx
