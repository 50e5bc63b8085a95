// The processor description taken from CPUID answers.

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "peru/createObject.h"
#include "peru/win32/CProcessorInformation.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;
using Registers = CProcessorInformation::CpuidRegisters;

// Copies the first four bytes in memory order, which is how a register spells four characters.
uint32_t word(const char *text) {
    uint32_t value = 0;
    std::memcpy(&value, text, 4);
    return value;
}

// The four brand leaves holding the 48 characters of the text (padded with
// zeros).
void putBrand(std::map<uint32_t, Registers> &leaves, const std::string &brand) {
    char padded[48] = {};
    std::memcpy(padded, brand.data(), std::min<size_t>(brand.size(), sizeof padded));
    // Three leaves, 0x80000002 to 0x80000004, take 16 characters each; text longer than 48
    // characters is cut.
    for (uint32_t i = 0; i < 3; ++i) {
        const char *part = padded + 16 * i;
        leaves[0x80000002u + i] = Registers{word(part), word(part + 4), word(part + 8), word(part + 12)};
    }
}

// Leaves not in the map answer all-zero registers, and the sub-leaf argument is ignored.
CProcessorInformation::Cpuid answering(const std::map<uint32_t, Registers> &leaves) {
    return [leaves](uint32_t leaf, uint32_t) {
        const auto found = leaves.find(leaf);
        return found == leaves.end() ? Registers() : found->second;
    };
}

std::map<uint32_t, Registers> intelLeaves(uint32_t highestExtended, const std::string &brand) {
    std::map<uint32_t, Registers> leaves;
    // The vendor is read from the second, fourth and third registers, which is why "ntel" sits
    // third and "GenuineIntel" comes out.
    leaves[0] = Registers{4, word("Genu"), word("ntel"), word("ineI")};
    // Stepping 10, model 14, family 6, type 0, extended model 9, extended family 0; brand index 3.
    leaves[1] = Registers{0x000906EAu, 0x03u, 0, 0};
    // 8 cores per package.
    leaves[4] = Registers{(7u << 26) | 0x121u, 0, 0, 0};
    // The highest extended leaf decides which extended leaves are read at all (see
    // theBrandNeedsTheFourthExtendedLeaf).
    leaves[0x80000000u] = Registers{highestExtended, 0, 0, 0};
    putBrand(leaves, brand);
    // 64-byte lines, associativity 6, 256 KB.
    leaves[0x80000006u] = Registers{0, 0, (256u << 16) | (6u << 12) | 64u, 0};
    return leaves;
}

// The name loses its leading and trailing blanks but keeps the double blank inside. The processor
// count 12 and architecture 1 are the constructor arguments, passed through.
TEST(ProcessorInformationTest, cpuidLeavesGiveTheDescription) {
    P<CProcessorInformation> processor = createObject<CProcessorInformation>(
        __FILE__, __LINE__, answering(intelLeaves(0x80000008u, "  Intel(R) Core(TM)  i7 CPU   ")), 12, 1);
    EXPECT_EQ(utf8Of(processor->getVendor()), "GenuineIntel");
    EXPECT_EQ(utf8Of(processor->getName()), "Intel(R) Core(TM)  i7 CPU");
    EXPECT_EQ(processor->getStepping(), 10);
    EXPECT_EQ(processor->getModel(), 14);
    EXPECT_EQ(processor->getFamily(), 6);
    EXPECT_EQ(processor->getProcessorType(), 0);
    EXPECT_EQ(processor->getExtendedModel(), 9);
    EXPECT_EQ(processor->getExtendedFamily(), 0);
    EXPECT_EQ(processor->getBrandIndex(), 3);
    EXPECT_EQ(processor->getCacheLineSize(), 64);
    EXPECT_EQ(processor->getL2Associativity(), 6);
    EXPECT_EQ(processor->getL2CacheSizeKB(), 256);
    EXPECT_EQ(processor->getCoresPerPackage(), 8);
    EXPECT_EQ(processor->getProcessorCount(), 12);
    EXPECT_EQ(processor->getArchitecture(), 1);
}

// Leaves present in the map are ignored above the highest extended leaf. The brand needs at least
// 0x80000004 and the cache line size needs 0x80000006. 0x80000003 and 0 give neither.
TEST(ProcessorInformationTest, theBrandNeedsTheFourthExtendedLeaf) {
    const struct {
        uint32_t highestExtended;
        const char *name;
        int32_t cacheLineSize;
    } cases[] = {
        {0x80000004u, "Brand CPU", 0},
        {0x80000003u, "", 0},
        {0x80000006u, "Brand CPU", 64},
        {0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.highestExtended);
        P<CProcessorInformation> processor = createObject<CProcessorInformation>(
            __FILE__, __LINE__, answering(intelLeaves(c.highestExtended, " Brand CPU ")), 1, 0);
        EXPECT_EQ(utf8Of(processor->getName()), c.name);
        EXPECT_EQ(processor->getCacheLineSize(), c.cacheLineSize);
    }
}

// Bits 26-31 hold cores minus one, so 63 gives 64. A leaf 4 whose cache type bits (0-4) are zero
// gives 0 cores.
TEST(ProcessorInformationTest, coresPerPackageStayPositiveForSixtyFourCores) {
    std::map<uint32_t, Registers> leaves = intelLeaves(0x80000008u, "x");
    leaves[4] = Registers{(63u << 26) | 0x121u, 0, 0, 0};
    P<CProcessorInformation> many = createObject<CProcessorInformation>(__FILE__, __LINE__, answering(leaves), 64, 1);
    EXPECT_EQ(many->getCoresPerPackage(), 64);
    leaves[4] = Registers{(5u << 26) | 0x100u, 0, 0, 0};
    P<CProcessorInformation> noCache = createObject<CProcessorInformation>(__FILE__, __LINE__, answering(leaves), 1, 1);
    EXPECT_EQ(noCache->getCoresPerPackage(), 0);
}

// x86_64 gives 1, both ARM names give 2, and anything else, including i686 and the empty name,
// gives 0.
TEST(ProcessorInformationTest, architecturesOfMachineNames) {
    const struct {
        const char *machine;
        int32_t architecture;
    } cases[] = {{"x86_64", 1}, {"i686", 0}, {"aarch64", 2}, {"armv7l", 2}, {"riscv64", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machine);
        EXPECT_EQ(CProcessorInformation::architectureOf(c.machine), c.architecture);
    }
}

#if defined(__x86_64__)
// Runs the real CPUID through the default constructor, so it is built only for x86_64.
TEST(ProcessorInformationTest, thisMachineHasAVendorAndATrimmedName) {
    P<CProcessorInformation> processor = createObject<CProcessorInformation>(__FILE__, __LINE__);
    EXPECT_FALSE(processor->getVendor()->isEmpty());
    const std::string name = utf8Of(processor->getName());
    if (!name.empty()) {
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.back(), ' ');
    }
    EXPECT_EQ(processor->getArchitecture(), 1);
    EXPECT_GE(processor->getProcessorCount(), 1);
}
#endif

} // namespace
} // namespace peru::win32
