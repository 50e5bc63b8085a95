#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// What the El Torito boot catalogue takes from the engine's boot-image object
// (the object a volume gets through setBootImage): the entry's values.
class IBootImage : public IInterface {
public:
    static constexpr int32_t kId = 30100;

    // 0 x86, 1 PowerPC, 2 Mac, 0xEF EFI; only the low four bits reach the
    // catalogue's validation entry.
    virtual int32_t getPlatformId() = 0;  // op1
    // The validation entry's identifier string (8-bit), or null/empty for none.
    virtual const char* getIdentifier() = 0;  // op2
    // Boot media type: 0 no emulation, 1-3 diskette emulations, 4 hard disk.
    virtual int32_t getMediaType() = 0;  // op3
    virtual int32_t getLoadSegment() = 0;  // op4
    // Number of emulated 512-byte sectors the BIOS loads.
    virtual int32_t getSectorCount() = 0;  // op5

protected:
    virtual ~IBootImage() = default;
};

}  // namespace vlmx
