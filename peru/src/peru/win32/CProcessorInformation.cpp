/*
 * Collects processor facts from the cpuid instruction, the number of online processors and the
 * machine name from uname. read decodes all cpuid fields and takes the cpuid query as a function.
 * The second constructor can therefore feed it prepared register values along with a count and an
 * architecture. On targets other than x86 the hardware query runs no instruction. The getters
 * return what read and the constructors stored.
 */
#include "peru/win32/CProcessorInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "pathText.h"

namespace peru::win32 {

namespace {

CProcessorInformation::CpuidRegisters machineCpuid(uint32_t leaf, uint32_t subLeaf) {
    CProcessorInformation::CpuidRegisters registers;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, subLeaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
#else
    (void)leaf;
    (void)subLeaf;
#endif
    return registers;
}

int32_t bits(uint32_t value, int first, int count) {
    // Extracts count bits starting at bit first; for example, bits(0xABCD, 4, 4) is 0xC, which is
    // 12. count must be below 32 for the mask shift to be defined.
    return static_cast<int32_t>((value >> first) & ((1u << count) - 1));
}

void appendRegister(std::string &text, uint32_t value) {
    char bytes[4];
    // Copies the register's bytes in memory order, so on a little-endian machine the lowest byte
    // comes first.
    std::memcpy(bytes, &value, sizeof bytes);
    text.append(bytes, sizeof bytes);
}

int32_t machineArchitecture() {
    utsname name{};
    // A failing uname reports architecture 0, the same as an unknown machine.
    if (uname(&name) != 0) return 0;
    return CProcessorInformation::architectureOf(name.machine);
}

} // namespace

CProcessorInformation::CProcessorInformation() {
    read(&machineCpuid);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed or zero count from sysconf is reported as 1 processor.
    m_processorCount = count > 0 ? static_cast<int32_t>(count) : 1;
    m_architecture = machineArchitecture();
}

CProcessorInformation::CProcessorInformation(const Cpuid &cpuid, int32_t processorCount, int32_t architecture)
    : m_processorCount(processorCount), m_architecture(architecture) {
    read(cpuid);
}

int32_t CProcessorInformation::architectureOf(const char *machine) {
    const std::string text = machine ? machine : "";
    // "x86_64" or "amd64" give 1. Any name starting with "arm", and "aarch64", give 2. Anything
    // else, including a null name or "i686", gives 0.
    if (text == "x86_64" || text == "amd64") return 1;
    if (text.compare(0, 3, "arm") == 0 || text == "aarch64") return 2;
    return 0;
}

void CProcessorInformation::read(const Cpuid &cpuid) {
    // Leaf 0 gives the highest standard leaf in eax and the vendor text in ebx, edx and ecx,
    // appended in that order. The text is cut at the first NUL byte.
    const CpuidRegisters leaf0 = cpuid(0, 0);
    const uint32_t highestLeaf = leaf0.eax;
    std::string vendor;
    appendRegister(vendor, leaf0.ebx);
    appendRegister(vendor, leaf0.edx);
    appendRegister(vendor, leaf0.ecx);
    m_vendor = fromUtf8(vendor.substr(0, vendor.find('\0')));
    // Leaf 1 is read only when leaf 0 reports it. Otherwise these fields keep their initial
    // values.
    if (highestLeaf >= 1) {
        const CpuidRegisters leaf1 = cpuid(1, 0);
        m_stepping = bits(leaf1.eax, 0, 4);
        m_model = bits(leaf1.eax, 4, 4);
        m_family = bits(leaf1.eax, 8, 4);
        m_processorType = bits(leaf1.eax, 12, 2);
        m_extendedModel = bits(leaf1.eax, 16, 4);
        m_extendedFamily = bits(leaf1.eax, 20, 8);
        m_brandIndex = bits(leaf1.ebx, 0, 8);
    }
    // The brand text is the 48 bytes of leaves 0x80000002 to 0x80000004, 16 bytes from each. The
    // loop stops early at the highest extended leaf.
    const uint32_t highestExtended = cpuid(0x80000000u, 0).eax;
    std::string brand;
    for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u && leaf <= highestExtended; ++leaf) {
        const CpuidRegisters registers = cpuid(leaf, 0);
        appendRegister(brand, registers.eax);
        appendRegister(brand, registers.ebx);
        appendRegister(brand, registers.ecx);
        appendRegister(brand, registers.edx);
    }
    // Cache fields come from ecx of leaf 0x80000006: line size in bits 0-7, L2 associativity in
    // bits 12-15 and L2 size in KB in bits 16-31.
    if (highestExtended >= 0x80000006u && highestExtended < 0x8000FFFFu) {
        const CpuidRegisters cache = cpuid(0x80000006u, 0);
        m_cacheLineSize = bits(cache.ecx, 0, 8);
        m_l2Associativity = bits(cache.ecx, 12, 4);
        m_l2CacheSizeKB = bits(cache.ecx, 16, 16);
    }
    std::string name;
    // The name is cut at the first NUL and trimmed of spaces at both ends. Text made only of
    // spaces becomes empty.
    if (highestExtended > 0x80000003u && highestExtended < 0x8000FFFFu) {
        name = brand.substr(0, brand.find('\0'));
        const size_t start = name.find_first_not_of(' ');
        name = start == std::string::npos ? std::string() : name.substr(start, name.find_last_not_of(' ') - start + 1);
    }
    m_name = fromUtf8(name);
    // Leaf 4 is read only when the highest standard leaf reaches it. The count is the field in
    // bits 26-31 plus one; for example, a field of 7 gives 8.
    if (highestLeaf >= 4) {
        const uint32_t cacheEax = cpuid(4, 0).eax;
        // The field is six bits wide; read unsigned, so 64 cores stay positive.
        if (cacheEax & 0xF0u) m_coresPerPackage = static_cast<int32_t>((cacheEax >> 26) & 0x3Fu) + 1;
    }
}

String CProcessorInformation::getVendor() { return m_vendor; }

String CProcessorInformation::getName() { return m_name; }

int32_t CProcessorInformation::getStepping() { return m_stepping; }

int32_t CProcessorInformation::getModel() { return m_model; }

int32_t CProcessorInformation::getFamily() { return m_family; }

int32_t CProcessorInformation::getArchitecture() { return m_architecture; }

int32_t CProcessorInformation::getProcessorType() { return m_processorType; }

int32_t CProcessorInformation::getExtendedModel() { return m_extendedModel; }

int32_t CProcessorInformation::getExtendedFamily() { return m_extendedFamily; }

int32_t CProcessorInformation::getBrandIndex() { return m_brandIndex; }

int32_t CProcessorInformation::getCacheLineSize() { return m_cacheLineSize; }

int32_t CProcessorInformation::getL2Associativity() { return m_l2Associativity; }

int32_t CProcessorInformation::getL2CacheSizeKB() { return m_l2CacheSizeKB; }

int32_t CProcessorInformation::getProcessorCount() { return m_processorCount; }

int32_t CProcessorInformation::getCoresPerPackage() { return m_coresPerPackage; }

} // namespace peru::win32
