/*
 * Checks CDiscTypes against a fake engine whose category, writeability, erasability and nominal
 * capacity come from the plain functions below, so each expectation can be traced by hand. Names,
 * categories and order keys need only the static tables or the engine. Size groups and capacities
 * are read after FillMaxCapacityTable has filled the table from the engine. Medium-type text is
 * checked with and without an IDiscTypeFilter, and the writable list is checked for its sort by
 * order key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vexcda/appcore/CDiscTypes.h"
#include "vexcda/appcore/IDiscTypeFilter.h"
#include "vexcda/services/textConversion.h"

namespace {

// A small engine: categories of the real table, CD-ROM, DVD-ROM, BD-ROM and
// the HD DVD types not writeable; a nominal size answers itself.
int32_t fakeCategory(int32_t type) {
    if (type >= 0 && type <= 2) return 0;
    if (type >= 3 && type <= 12) return 1;
    if (type >= 13 && type <= 16) return 2;
    if (type >= 17 && type <= 19) return 3;
    return -1;
}
// Writeable types are 1, 2, 4 to 12 and 14 to 16, fourteen in all, which is the count the
// writable-list test expects; every ROM type, HD DVD type and out-of-range type is left out.
bool fakeWriteable(int32_t type) { return type >= 0 && type <= 19 && type != 0 && type != 3 && type != 13 && type < 17; }
// Only types 2, 7 and 16 are eraseable here, so 16 gives true and 14 false further down.
bool fakeEraseable(int32_t type) { return type == 2 || type == 7 || type == 16; }
// The engine and the expectations share these block counts, so a capacity in bytes is written as a
// count times 2048.
constexpr int64_t DVD_R_BLOCKS = 2298496;
constexpr int64_t BD_R_BLOCKS = 12219392;
int64_t fakeCapacity(int32_t type, int64_t blocks) {
    // A non-negative block count comes back unchanged; only a negative one asks for the nominal
    // size. That size is the larger DVD count for types 9, 11 and 12, and the BD-R count for every
    // category other than CD and DVD.
    if (blocks >= 0) return blocks;
    if (fakeCategory(type) == 0) return 359847;
    if (fakeCategory(type) == 1) return type == 9 || type == 11 || type == 12 ? 4173824 : DVD_R_BLOCKS;
    return BD_R_BLOCKS;
}

// Each test builds a fresh CDiscTypes from this engine, so no capacity table filled in one test
// leaks into another.
DiscTypeEngine fakeEngine() {
    DiscTypeEngine engine;
    engine.category = fakeCategory;
    engine.isWriteable = fakeWriteable;
    engine.isEraseable = fakeEraseable;
    engine.maximumCapacity = fakeCapacity;
    return engine;
}

// One expectation row per type; orderKey is INT_MAX for types with no place in the ordering, and
// category -1 marks a type the engine does not know.
struct TypeRow {
    int type;
    const char* english;
    const char* name;
    const char* shortName;
    int category;
    int orderKey;
};

TEST(DiscTypes, EveryTypeHasItsNamesCategoryAndOrder) {
    // Type 10 repeats the names and order key of type 7, and types 11 and 12 share one name. Type
    // 15 keeps the long form as its short name, where 14 drops the prefix. Types 20 and -1 lie
    // outside the range and must come back as unknown.
    const TypeRow rows[] = {
        {0, "CD-ROM", "CD-ROM", "CD-ROM", 0, 0},
        {1, "CD-R", "CD-R", "CD-R", 0, 1},
        {2, "CD-RW", "CD-RW", "CD-RW", 0, 2},
        {3, "DVD-ROM", "DVD-ROM", "DVD-ROM", 1, 3},
        {4, "DVD-RAM", "DVD-RAM", "DVD-RAM", 1, 9},
        {5, "DVD-R", "DVD-R", "DVD-R", 1, 4},
        {6, "DVD+R", "DVD+R", "DVD+R", 1, 6},
        {7, "DVD-RW", "DVD-RW", "DVD-RW", 1, 5},
        {8, "DVD+RW", "DVD+RW", "DVD+RW", 1, 7},
        {9, "DVD+R DL", "DVD+R DL (Double Layer)", "DVD+R DL", 1, 8},
        {10, "DVD-RW", "DVD-RW", "DVD-RW", 1, 5},
        {11, "DVD-R DL", "DVD-R DL (Dual Layer)", "DVD-R DL", 1, INT_MAX},
        {12, "DVD-R DL", "DVD-R DL (Dual Layer)", "DVD-R DL", 1, INT_MAX},
        {13, "Blu-ray BD-ROM", "Blu-ray BD-ROM", "BD-ROM", 2, INT_MAX},
        {14, "Blu-ray BD-R", "Blu-ray BD-R", "BD-R", 2, INT_MAX},
        {15, "Blu-ray BD-R", "Blu-ray BD-R", "Blu-ray BD-R", 2, INT_MAX},
        {16, "Blu-ray BD-RE", "Blu-ray BD-RE", "BD-RE", 2, INT_MAX},
        {17, "HD DVD-ROM", "HD DVD-ROM", "HD DVD-ROM", 3, INT_MAX},
        {18, "HD DVD-R", "HD DVD-R", "HD DVD-R", 3, INT_MAX},
        {19, "HD DVD-RW", "HD DVD-RW", "HD DVD-RW", 3, INT_MAX},
        {20, "unknown disc", "unknown disc", "unknown disc", -1, INT_MAX},
        {-1, "unknown disc", "unknown disc", "unknown disc", -1, INT_MAX},
    };
    // The names and order keys are static; only the category and its support go through this
    // instance.
    const CDiscTypes types(fakeEngine());
    for (const TypeRow& row : rows) {
        EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscTypeEnglishName(row.type)), row.english) << row.type;
        EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscTypeName(row.type)), row.name) << row.type;
        EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscTypeShortName(row.type)), row.shortName) << row.type;
        EXPECT_EQ(types.GetDiscTypeCategory(row.type), row.category) << row.type;
        // Only categories 0 to 2 count as supported, so the HD DVD rows and the unknown rows
        // expect false.
        EXPECT_EQ(types.IsDiscTypeCategorySupported(row.type), row.category >= 0 && row.category <= 2) << row.type;
        EXPECT_EQ(CDiscTypes::OrderKey(row.type), row.orderKey) << row.type;
    }
}

TEST(DiscTypes, GroupsChangeOneByteAboveEachCapacity) {
    CDiscTypes types(fakeEngine());
    // Groups are derived from the capacity table, so it must be filled first; each boundary is
    // checked at its capacity and at one byte above.
    types.FillMaxCapacityTable();
    // The nominal DVD-R size in bytes, 2298496 blocks of 2048 bytes, as the fake engine reports
    // it.
    const int64_t dvd = DVD_R_BLOCKS * 2048;
    const int64_t dual = 43008000000LL;
    const int64_t triple = 86016000000LL;
    const int64_t quad = 122880000000LL;
    // A DVD type at exactly dvd bytes is in group 1, and one byte more gives group 3. A BD-R moves
    // from 4 to 5 to 6 to 7 as it passes dual, triple and quad. A CD stays in group 0 at any size,
    // and HD DVD or unknown types give -1.
    struct GroupCase {
        int type;
        int64_t size;
        int group;
    } cases[] = {
        {1, 1LL << 40, 0},   {5, dvd, 1},          {6, dvd + 1, 3},     {14, 1, 4},
        {14, dual, 4},       {16, dual + 1, 5},    {13, 30000000000LL, 4}, {14, triple, 5},
        {15, triple + 1, 6}, {14, quad, 6},        {14, quad + 1, 7},   {17, 1, -1},
        {25, 1, -1},
    };
    for (const GroupCase& c : cases) EXPECT_EQ(types.GetDiscGroupForSize(c.type, c.size), c.group) << c.type << " " << c.size;
}

TEST(DiscTypes, CapacitiesComeFromTheTableOrTheEngineAndAreZeroWhenNotWriteable) {
    CDiscTypes types(fakeEngine());
    types.FillMaxCapacityTable();
    // A size of -1 or 0 gives the table's nominal DVD-R capacity, even though the engine itself
    // would return 0 for a block count of 0.
    EXPECT_EQ(types.GetDiscCapacity(5, -1), DVD_R_BLOCKS * 2048);
    EXPECT_EQ(types.GetDiscCapacity(5, 0), DVD_R_BLOCKS * 2048);
    // 4097 bytes come back as 4096, two whole 2048-byte blocks, so a given size is cut down to
    // full blocks.
    EXPECT_EQ(types.GetDiscCapacity(14, 4097), 4096);
    // The block variant answers in blocks; any negative count stands for the nominal BD-R count.
    EXPECT_EQ(types.GetDiscCapacityInBlocks(14, -7), BD_R_BLOCKS);
    EXPECT_EQ(types.GetDiscCapacityInBlocks(14, 100), 100);
    // Every type that is not writeable, including the out-of-range 20 and -1, has capacity 0
    // whatever size is asked.
    for (int type : {0, 3, 13, 17, 19, 20, -1}) {
        EXPECT_EQ(types.GetDiscCapacity(type, -1), 0) << type;
        EXPECT_EQ(types.GetDiscCapacity(type, 1 << 20), 0) << type;
        EXPECT_EQ(types.GetDiscCapacityInBlocks(type, -1), 0) << type;
    }
    EXPECT_TRUE(types.IsDiscTypeEraseable(16));
    EXPECT_FALSE(types.IsDiscTypeEraseable(14));
}

TEST(DiscTypes, BluRayNamesForSizeCarryTheLayerSuffix) {
    CDiscTypes types(fakeEngine());
    types.FillMaxCapacityTable();
    // Past the thresholds of the group test a BD-R gets the TL or QL suffix and BD-ROM or BD-RE
    // gets DL. A small size keeps the plain name, and a DVD type keeps its own name at any size.
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(14, 86016000001LL)), "Blu-ray BD-R XL TL");
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(15, 122880000001LL)), "Blu-ray BD-R XL QL");
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(13, 43008000001LL)), "Blu-ray BD-ROM DL");
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(16, 43008000001LL)), "Blu-ray BD-RE DL");
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(15, 1000)), "Blu-ray BD-R");
    EXPECT_EQ(ToUtf8(types.GetDiscTypeNameForSize(9, 1LL << 40)), "DVD+R DL (Double Layer)");
}

TEST(DiscTypes, GroupNamesInBothNumbers) {
    const char* singular[] = {"CD", "DVD", "DVD-RAM", "DVD-DL", "Blu-ray Disc", "Blu-ray DL Disc",
                              "Blu-ray XL TL Disc", "Blu-ray XL QL Disc", "HD DVD", "unknown"};
    const char* plural[] = {"CDs", "DVDs", "DVD-RAMs", "DVD-DL", "Blu-ray Discs", "Blu-ray DL Discs",
                            "Blu-ray XL TL Discs", "Blu-ray XL QL Discs", "HD DVDs", "unknown"};
    // Groups 0 to 9 cover every name, and the plural adds an s only where the word takes one, so
    // DVD-DL and unknown stay the same; -1 gives unknown like group 9.
    for (int group = 0; group < 10; ++group) {
        EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscGroupShortName(group, false)), singular[group]);
        EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscGroupShortName(group, true)), plural[group]);
    }
    EXPECT_EQ(ToUtf8(CDiscTypes::GetDiscGroupShortName(-1, true)), "unknown");
}

// A filter that allows exactly the types and kinds placed in its two sets; empty sets allow
// nothing.
class FakeFilter : public IDiscTypeFilter {
public:
    bool IsMediumTypeAllowed(int discType) const override { return types.count(discType) > 0; }
    bool IsDiscKindAllowed(int kind) const override { return kinds.count(kind) > 0; }
    std::set<int> types;
    std::set<int> kinds;
};

TEST(DiscTypes, MediumListsFollowTheAvailableTypesAndTheFilter) {
    const CDiscTypes types(fakeEngine());
    // With no category given (-1), the text lists the categories found among the available types,
    // each once, joined with slashes.
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, false, nullptr, {1, 6, 14})), "CD/DVD/BD");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, true, nullptr, {14, 1, 6, 7, 18})), "CDs/BDs/DVDs/HD DVDs");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, false, nullptr, {1, 2})), "CD");
    // A category of 0 or more names that category directly and ignores the list; category 3 is
    // written HD-DVD here, unlike the HD DVDs of the list form.
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(1, true, nullptr, {})), "DVDs");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(3, false, nullptr, {})), "HD-DVD");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(7, false, nullptr, {1, 6})), "CD");

    FakeFilter dvdOnly;
    dvdOnly.types = {6, 14};
    dvdOnly.kinds = {1};
    // Types the filter rejects are dropped, so {1, 6, 7} leaves only 6 and gives DVD, while {1, 6,
    // 14} gives DVD/BD. When no type passes, as with {1}, the text still names CD.
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, false, &dvdOnly, {1, 6, 7})), "DVD");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, false, &dvdOnly, {1, 6, 14})), "DVD/BD");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(-1, false, &dvdOnly, {1})), "CD");
    EXPECT_EQ(ToUtf8(types.GetMediumTypeName(7, false, &dvdOnly, {1})), "");

    // Without a filter the allowed text lists CDs, DVDs and BDs; with the filter's kinds widened
    // to 1 and 2 it gives DVD/BD.
    EXPECT_EQ(ToUtf8(CDiscTypes::GetAllowedMediumTypesText(true, nullptr)), "CDs/DVDs/BDs");
    dvdOnly.kinds = {1, 2};
    EXPECT_EQ(ToUtf8(CDiscTypes::GetAllowedMediumTypesText(false, &dvdOnly)), "DVD/BD");
}

TEST(DiscTypes, RunningTextLists) {
    EXPECT_EQ(ToUtf8(CDiscTypes::JoinWithAnd({})), "");
    EXPECT_EQ(ToUtf8(CDiscTypes::JoinWithAnd({u"a"})), "a");
    EXPECT_EQ(ToUtf8(CDiscTypes::JoinWithAnd({u"a", u"b"})), "a and b");
    // Items are joined with commas except the last pair, which takes " and "; an empty list gives
    // an empty string.
    EXPECT_EQ(ToUtf8(CDiscTypes::JoinWithAnd({u"a", u"b", u"c", u"d"})), "a, b, c and d");
    EXPECT_EQ(ToUtf8(CDiscTypes::GetMediumTypesAndList()), "CDs, DVDs and BDs");
    EXPECT_EQ(ToUtf8(CDiscTypes::GetMediumTypesOrList()), "CD, DVD or BD");
    EXPECT_EQ(ToUtf8(CDiscTypes::GetImageFormatNamesText()), "ISO, CUE/BIN and CRVDISC");
}

TEST(DiscTypes, WritableTypesAreSortedByTheOrderKey) {
    const CDiscTypes types(fakeEngine());
    // The 99 must not survive: the size check expects exactly the fourteen writeable types, so the
    // call replaces the vector's contents.
    std::vector<int> writable = {99};
    types.GetWritableDiscTypes(writable);
    ASSERT_EQ(writable.size(), 14u);
    // Types 7 and 10 share order key 5, so their two places are compared as a set.
    EXPECT_EQ(std::set<int>(writable.begin() + 3, writable.begin() + 5), (std::set<int>{7, 10}));
    writable[4] = 7;
    EXPECT_EQ(std::vector<int>(writable.begin(), writable.begin() + 9), (std::vector<int>{1, 2, 5, 7, 7, 6, 8, 9, 4}));
    // The last five types all have key INT_MAX, so their order among themselves is not checked.
    EXPECT_EQ(std::set<int>(writable.begin() + 9, writable.end()), (std::set<int>{11, 12, 14, 15, 16}));
}

} // namespace
