#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// One mode page as the drive layer read it (or as it is to be selected).
class IModePage : public IInterface {
public:
    static constexpr int32_t kId = 23;

    virtual uint8_t* getBytes() = 0;  // op3
    virtual int32_t getLength() = 0;  // op4
    virtual int32_t getPageCode() = 0;  // op5
    virtual int32_t getSubpage() = 0;  // op6

protected:
    virtual ~IModePage() = default;  // op7
};

}  // namespace vlmx
