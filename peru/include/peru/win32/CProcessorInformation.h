#pragma once
// The processor as the CPUID instruction describes it (vendor, brand name,
// model numbers, L2 cache, cores per package), with the number of
// processors and the machine's architecture. Filled once when made.

#include <cstdint>
#include <functional>

#include "peru/CObject.h"
#include "peru/IProcessorInformation.h"

namespace peru::win32 {

class CProcessorInformation : public CObject, public IProcessorInformation {
public:
    struct CpuidRegisters {
        uint32_t eax = 0;
        uint32_t ebx = 0;
        uint32_t ecx = 0;
        uint32_t edx = 0;
    };
    // The registers of one CPUID leaf and sub-leaf.
    using Cpuid = std::function<CpuidRegisters(uint32_t leaf, uint32_t subLeaf)>;

    // This machine's processor.
    CProcessorInformation();
    // A processor described by the given CPUID answers.
    CProcessorInformation(const Cpuid &cpuid, int32_t processorCount, int32_t architecture);

    // 0 x86, 1 x64, 2 ARM for a machine name as uname gives it.
    static int32_t architectureOf(const char *machine);

    String getVendor() override;
    String getName() override;
    int32_t getStepping() override;
    int32_t getModel() override;
    int32_t getFamily() override;
    int32_t getArchitecture() override;
    int32_t getProcessorType() override;
    int32_t getExtendedModel() override;
    int32_t getExtendedFamily() override;
    int32_t getBrandIndex() override;
    int32_t getCacheLineSize() override;
    int32_t getL2Associativity() override;
    int32_t getL2CacheSizeKB() override;
    int32_t getProcessorCount() override;
    int32_t getCoresPerPackage() override;

private:
    void read(const Cpuid &cpuid);

    String m_vendor;
    String m_name;
    int32_t m_stepping = 0;
    int32_t m_model = 0;
    int32_t m_family = 0;
    int32_t m_processorType = 0;
    int32_t m_extendedModel = 0;
    int32_t m_extendedFamily = 0;
    int32_t m_brandIndex = 0;
    int32_t m_cacheLineSize = 0;
    int32_t m_l2Associativity = 0;
    int32_t m_l2CacheSizeKB = 0;
    int32_t m_processorCount = 0;
    int32_t m_coresPerPackage = 0;
    int32_t m_architecture = 0;
};

} // namespace peru::win32
