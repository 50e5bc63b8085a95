#pragma once
// What the processor says about itself (vendor, name, model numbers, caches
// and counts); every number is 0 when unknown.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IProcessorInformation : public virtual IBase {
public:
    virtual String getVendor() = 0;
    virtual String getName() = 0;
    virtual int32_t getStepping() = 0;
    virtual int32_t getModel() = 0;
    virtual int32_t getFamily() = 0;
    // 0 x86, 1 x64, 2 ARM.
    virtual int32_t getArchitecture() = 0;
    virtual int32_t getProcessorType() = 0;
    virtual int32_t getExtendedModel() = 0;
    virtual int32_t getExtendedFamily() = 0;
    virtual int32_t getBrandIndex() = 0;
    virtual int32_t getCacheLineSize() = 0;
    virtual int32_t getL2Associativity() = 0;
    virtual int32_t getL2CacheSizeKB() = 0;
    virtual int32_t getProcessorCount() = 0;
    virtual int32_t getCoresPerPackage() = 0;
};

} // namespace peru
