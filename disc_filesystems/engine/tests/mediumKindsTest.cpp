#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>

#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/engine/mediumKinds.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace {

struct MediumCase {
    int32_t code;
    const char* name;
    int32_t mediumClass;
    bool readOnly;
    bool overwritable;
    bool recordable;
};

constexpr MediumCase kMedia[] = {
    {0, "CD-ROM", 0, true, false, false},       {1, "CD-R", 0, false, false, true},
    {2, "CD-RW", 0, false, true, true},         {3, "DVD-ROM", 1, true, false, false},
    {4, "DVD-RAM", 1, false, true, true},       {5, "DVD-R", 1, false, false, true},
    {6, "DVD+R", 1, false, false, true},        {7, "DVD-RW", 1, false, true, true},
    {8, "DVD+RW", 1, false, true, true},        {9, "DVD+R DL", 1, false, false, true},
    {10, "DVD-RW (RO)", 1, false, true, true},  {11, "DVD-R DL", 1, false, false, true},
    {12, "DVD-R DL (LJ)", 1, false, false, false}, {13, "BD-ROM", 2, true, false, false},
    {14, "BD-R", 2, false, false, true},        {15, "BD-R (RR)", 2, false, true, false},
    {16, "BD-RE", 2, false, true, true},        {17, "HDDVD-ROM", 3, true, false, false},
    {18, "HDDVD-R", 3, false, false, true},     {19, "HDDVD-RW", 3, false, true, true},
    {20, "UNKNOWN", -1, false, false, false},   {-1, "UNKNOWN", -1, false, false, false},
    {INT32_MAX, "UNKNOWN", -1, false, false, false},
};

void PrintTo(const MediumCase& c, std::ostream* out) {
    *out << c.code;
}

class MediumKindsTest : public ::testing::TestWithParam<MediumCase> {};

TEST_P(MediumKindsTest, NameClassAndAbilities) {
    const MediumCase& c = GetParam();
    EXPECT_STREQ(getMediumNameText(c.code), c.name);
    EXPECT_EQ(getMediumClass(c.code), c.mediumClass);
    EXPECT_EQ(isReadOnlyMedium(c.code), c.readOnly);
    EXPECT_EQ(isOverwritableMedium(c.code), c.overwritable);
    EXPECT_EQ(isRecordableMedium(c.code), c.recordable);
    VLMX_GetMan();
    vlmx::IString* name = getMediumName(c.code);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getText(), c.name);
    EXPECT_EQ(std::u16string(name->getWideText()).size(), std::string(c.name).size());
    EXPECT_EQ(name->Release(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, MediumKindsTest, ::testing::ValuesIn(kMedia));

TEST(MediumKindsManagerTest, NoNameStringWithoutAManager) {
    VLMX_GetMan();
    vlmx::setBuilderManager(nullptr);
    EXPECT_EQ(getMediumName(12), nullptr);
    vlmx::setBuilderManager(VLMX_GetMan());
    vlmx::IString* name = getMediumName(12);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->getWideText()), u"DVD-R DL (LJ)");
    name->Release();
}

}  // namespace

namespace {

// The Blu-ray nominal sizes the program compares against (21, 42 and 60
// million blocks) fall between the disc sizes: each answers the largest
// disc not above it.
TEST(MediumKindsCapacityTest, NominalSizesSelectTheLargestCapacityNotAboveThem) {
    struct Case {
        int32_t code;
        int64_t blocks;
        int64_t capacity;
    };
    for (const Case& c : {Case{14, -1, 12219392}, Case{14, 0, 12219392}, Case{14, 21000000, 12219392},
                          Case{14, 24438784, 24438784}, Case{14, 42000000, 24438784}, Case{14, 60000000, 48878592},
                          Case{14, 70000000, 62500864}, Case{16, 70000000, 48878592}, Case{5, -1, 2298496},
                          Case{6, -1, 2295104}, Case{9, -1, 4173824}, Case{1, -1, 333000}, Case{1, 400000, 360000},
                          Case{20, -1, 0}, Case{-1, 1000, 0}}) {
        EXPECT_EQ(getMediumCapacity(c.code, c.blocks), c.capacity) << c.code << " at " << c.blocks;
    }
}

TEST(MediumKindsCapacityTest, RowsAgreeWithTheLookupsAndTheirPrimaryKind) {
    for (int32_t code = 0; code < 20; ++code) {
        const MediumKind* kind = findMediumKind(code);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->code, code);
        EXPECT_FALSE(kind->capacities.empty());
        EXPECT_TRUE(std::is_sorted(kind->capacities.begin(), kind->capacities.end()));
        // A recording form belongs to a kind of the same class whose own
        // primary kind is itself.
        const MediumKind* primary = findMediumKind(kind->primaryCode);
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->mediumClass, kind->mediumClass);
        EXPECT_EQ(primary->primaryCode, primary->code);
        EXPECT_TRUE(!kind->finalizable || kind->recordable) << code;
        EXPECT_TRUE(!kind->erasable || kind->overwritable) << code;
    }
    EXPECT_EQ(findMediumKind(20), nullptr);
    EXPECT_EQ(findMediumKind(-1), nullptr);
    EXPECT_EQ(getOneXRate(0), 176.0);
    EXPECT_EQ(getOneXRate(1), 1385.0);
    EXPECT_EQ(getOneXRate(2), 4496.0);
    EXPECT_EQ(getOneXRate(3), 1385.0);
    EXPECT_EQ(getOneXRate(-1), 176.0);
    EXPECT_STREQ(getMediumClassName(3), "HDDVD");
    EXPECT_STREQ(getMediumClassName(4), "UNKNOWN");
}

}  // namespace
