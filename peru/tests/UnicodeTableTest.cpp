// The Unicode character table: lookups of the table built at start-up,
// checked code point by code point against UnicodeData.txt read here
// independently, and build's consistency checks on small hand-made tables.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CUnicodeTable.h"
#include "peru/unicodeTableData.h"

namespace peru {
namespace {

// Checks the shared table from getUnicodeTable in three ways: against hand-picked category and
// case-mapping cases, by sweeping every code point from 0 to 0x10FFFF against UnicodeData.txt as
// parsed by readDatabase, and by rebuilding from compiledUnicodeTableData and comparing with the
// shared table. SmallTable supplies a consistent hand-made CompressedParts of 130 code points. The
// build tests corrupt it one field at a time and expect build to fail and leave the table empty.
// Category codes are those in categoryCode, with 0 for unassigned and out-of-range points. The
// sweep is skipped when the file at DATABASE cannot be opened.
const char* const DATABASE = "/usr/share/unicode/UnicodeData.txt";

// One expected getCategory answer; cp may be negative or above 0x10FFFF, and the category expected
// there is 0.
struct CategoryCase {
    int cp;
    int category;
};

// Besides one case per category code, these cases sit on range edges. 0xD800 and 0xDFFF are Cs,
// but 0xD801 is 0. 0x4E00 and 0xAC00 are 0x10, but the next points are 0, because only the
// First/Last lines of a range get a category. The tag, variation selector and private-use ranges
// above 0xE0000 follow categoryAboveTable, and 0x110000, -1 and INT32_MIN give 0.
const CategoryCase categoryCases[] = {
    {'A', 0x11},     {'a', 0x12},      {'0', 0x31},     {' ', 0x61},     {0x0000, 0x71},
    {0x00AD, 0x72},  {0x4E00, 0x10},   {0x4E01, 0},     {0x01C5, 0x13},  {0x02B0, 0x14},
    {0x0300, 0x21},  {0x0903, 0x22},   {0x20DD, 0x23},  {0x2160, 0x30},  {0x00B2, 0x30},
    {'!', 0x40},     {'_', 0x41},      {'-', 0x42},     {'(', 0x43},     {')', 0x44},
    {0x00AB, 0x45},  {0x00BB, 0x46},   {0x00A9, 0x50},  {'+', 0x51},     {'$', 0x52},
    {'^', 0x53},     {0x2028, 0x62},   {0x2029, 0x63},  {0xD800, 0x73},  {0xD801, 0},
    {0xDFFF, 0x73},  {0xE000, 0x74},   {0xE001, 0},     {0xF8FF, 0x74},  {0xAC00, 0x10},
    {0xAC01, 0},     {0xD7A3, 0x10},   {0x0378, 0},     {0x1F600, 0x50}, {0x2FA1D, 0x10},
    {0xE0000, 0x72}, {0xE0001, 0x72},  {0xE007F, 0x72}, {0xE0080, 0},    {0xE0100, 0x21},
    {0xE01EF, 0x21}, {0xE01F0, 0},     {0xF0000, 0x74}, {0xFFFFD, 0x74}, {0xFFFFE, 0},
    {0x100000, 0x74}, {0x10FFFD, 0x74}, {0x10FFFE, 0},  {0x110000, 0},   {-1, 0},
    {INT32_MIN, 0},
};

// The message streams cp in hex, so a failing case names its code point.
TEST(UnicodeTableTest, Categories) {
    const CUnicodeTable& table = getUnicodeTable();
    for (const CategoryCase& c : categoryCases) {
        EXPECT_EQ(table.getCategory(c.cp), c.category) << std::hex << "U+" << c.cp;
    }
}

// Expected toLower, toUpper and toTitle answers; a point with no mapping must map to itself.
struct MappingCase {
    int cp;
    int lower;
    int upper;
    int title;
};

// The cases cover titlecase digraphs (0x01C4 titles to 0x01C5), letters that map to themselves in
// all three (0x00DF), one-way mappings (0x0130 lowers to 0x0069 but 0x0069 is not its upper),
// points above the BMP, and values outside Unicode such as -7 and 0x7FFFFFFF, which must come back
// unchanged.
const MappingCase mappingCases[] = {
    {'a', 'a', 'A', 'A'},
    {'A', 'a', 'A', 'A'},
    {0x01C4, 0x01C6, 0x01C4, 0x01C5},
    {0x01C5, 0x01C6, 0x01C4, 0x01C5},
    {0x00DF, 0x00DF, 0x00DF, 0x00DF},
    {0x00FF, 0x00FF, 0x0178, 0x0178},
    {0x0130, 0x0069, 0x0130, 0x0130},
    {0x03C2, 0x03C2, 0x03A3, 0x03A3},
    {0x13A0, 0xAB70, 0x13A0, 0x13A0},  // a mapping too far for 15 bits
    {0xAB70, 0xAB70, 0x13A0, 0x13A0},
    {0xA7AE, 0x026A, 0xA7AE, 0xA7AE},
    {0x10400, 0x10428, 0x10400, 0x10400},
    {0x1E921, 0x1E943, 0x1E921, 0x1E921},
    {0x4E00, 0x4E00, 0x4E00, 0x4E00},
    {0xE0041, 0xE0041, 0xE0041, 0xE0041},
    {-7, -7, -7, -7},
    {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
};

TEST(UnicodeTableTest, CaseMappings) {
    const CUnicodeTable& table = getUnicodeTable();
    for (const MappingCase& c : mappingCases) {
        EXPECT_EQ(table.toLower(c.cp), c.lower) << std::hex << "U+" << c.cp;
        EXPECT_EQ(table.toUpper(c.cp), c.upper) << std::hex << "U+" << c.cp;
        EXPECT_EQ(table.toTitle(c.cp), c.title) << std::hex << "U+" << c.cp;
    }
}

// UnicodeData.txt as the table should hold it.
struct DatabaseEntry {
    // 0 is also what a code point without a database line expects, matching getCategory for
    // unassigned points.
    int category = 0;
    // -1 marks an empty mapping field; the sweep then expects the code point itself.
    int lower = -1;
    int upper = -1;
    int title = -1;
};

// Turns the general category in field 2 into the table's code; Nl and No share 0x30. An unknown
// name gives -1, which the sweep rejects with an assertion, so a category new to the file is
// reported.
int categoryCode(const std::string& name) {
    static const std::map<std::string, int> codes = {
        {"Lo", 0x10}, {"Lu", 0x11}, {"Ll", 0x12}, {"Lt", 0x13}, {"Lm", 0x14}, {"Mn", 0x21},
        {"Mc", 0x22}, {"Me", 0x23}, {"Nl", 0x30}, {"No", 0x30}, {"Nd", 0x31}, {"Po", 0x40},
        {"Pc", 0x41}, {"Pd", 0x42}, {"Ps", 0x43}, {"Pe", 0x44}, {"Pi", 0x45}, {"Pf", 0x46},
        {"So", 0x50}, {"Sm", 0x51}, {"Sc", 0x52}, {"Sk", 0x53}, {"Zs", 0x61}, {"Zl", 0x62},
        {"Zp", 0x63}, {"Cc", 0x71}, {"Cf", 0x72}, {"Cs", 0x73}, {"Co", 0x74}};
    auto found = codes.find(name);
    return found == codes.end() ? -1 : found->second;
}

// An empty field gives -1. std::stoul throws on text that is not hex, which fails the test.
int parseMapping(const std::string& field) {
    return field.empty() ? -1 : static_cast<int>(std::stoul(field, nullptr, 16));
}

// The lines of the database, keyed by code point; a First/Last range gives
// exactly its two lines.
std::map<int, DatabaseEntry> readDatabase(std::ifstream& in) {
    std::map<int, DatabaseEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Splits on ';' and pads to 15 fields, because getline yields no field after a trailing
        // ';', so an empty titlecase field at the end would be missing. Fields 12, 13 and 14 are
        // the upper, lower and title mappings.
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, ';')) fields.push_back(field);
        while (fields.size() < 15) fields.emplace_back();
        DatabaseEntry entry;
        entry.category = categoryCode(fields[2]);
        entry.upper = parseMapping(fields[12]);
        entry.lower = parseMapping(fields[13]);
        entry.title = parseMapping(fields[14]);
        // A later line for the same code point overwrites the earlier one.
        entries[static_cast<int>(std::stoul(fields[0], nullptr, 16))] = entry;
    }
    return entries;
}

// Code points above the table answer by fixed rules.
int categoryAboveTable(int cp) {
    // Tag characters E0000–E007F count as Cf (0x72) and variation selectors E0100–E01EF as Mn
    // (0x21). The two supplementary private-use planes up to their ...FFFD points count as Co
    // (0x74). Everything else gives 0.
    if (cp >= 0xE0000 && cp <= 0xE007F) return 0x72;
    if (cp >= 0xE0100 && cp <= 0xE01EF) return 0x21;
    if ((cp >= 0xF0000 && cp <= 0xFFFFD) || (cp >= 0x100000 && cp <= 0x10FFFD)) return 0x74;
    return 0;
}

TEST(UnicodeTableTest, EveryCodePointMatchesTheDatabase) {
    std::ifstream in(DATABASE);
    if (!in) GTEST_SKIP() << DATABASE << " is not installed (package unicode-data)";
    const std::map<int, DatabaseEntry> database = readDatabase(in);
    const CUnicodeTable& table = getUnicodeTable();

    // Ends as the highest database code point below 0xE0000, so the table must hold exactly the
    // points up to it and leave the tag range and above to the fixed rules.
    int lastBelowTags = 0;
    for (const auto& [cp, entry] : database) {
        ASSERT_NE(entry.category, -1) << std::hex << "unknown category at U+" << cp;
        if (cp < 0xE0000) lastBelowTags = cp;
    }
    // getCount is one past the last code point the table stores.
    ASSERT_EQ(table.getCount(), lastBelowTags + 1);
    ASSERT_GE(table.getCount(), 195102);  // at least what Unicode 4.0 covered

    // The sweep stops after 20 mismatches so a broken table does not flood the output.
    int mismatches = 0;
    for (int cp = 0; cp <= 0x10FFFF && mismatches < 20; ++cp) {
        auto found = database.find(cp);
        // A code point without a line is compared against the defaults: category 0 and mappings to
        // itself.
        const DatabaseEntry entry = found == database.end() ? DatabaseEntry{} : found->second;
        const bool inTable = cp < table.getCount();
        // Nothing is stored above the table, so a case mapping listed there would be one the table
        // could not give.
        if (!inTable) {
            ASSERT_TRUE(entry.lower == -1 && entry.upper == -1 && entry.title == -1);
        }
        // Above the table the database category is not used; categoryAboveTable gives the
        // expectation instead.
        const int category = inTable ? entry.category : categoryAboveTable(cp);
        const int lower = entry.lower == -1 ? cp : entry.lower;
        const int upper = entry.upper == -1 ? cp : entry.upper;
        const int title = entry.title == -1 ? cp : entry.title;
        if (table.getCategory(cp) != category || table.toLower(cp) != lower ||
            table.toUpper(cp) != upper || table.toTitle(cp) != title) {
            ++mismatches;
            ADD_FAILURE() << std::hex << "U+" << cp << ": category " << int(table.getCategory(cp))
                          << " expected " << category << ", lower " << table.toLower(cp)
                          << " expected " << lower << ", upper " << table.toUpper(cp)
                          << " expected " << upper << ", title " << table.toTitle(cp)
                          << " expected " << title;
        }
    }
}

// Only the six byte parts are summed; farDeltas is not counted toward the 16 KiB limit.
TEST(UnicodeTableTest, CompiledDataIsSmall) {
    const auto& data = compiledUnicodeTableData;
    const int total = data.categoryBlocks.size + data.deltaBlocks.size + data.categoryPages.size +
                      data.lowerPages.size + data.upperPages.size + data.titlePages.size;
    EXPECT_LT(total, 16 * 1024);
}

TEST(UnicodeTableTest, RebuildFromCompiledDataGivesTheSameTable) {
    CUnicodeTable table;
    ASSERT_TRUE(table.build(compiledUnicodeTableData));
    const CUnicodeTable& shared = getUnicodeTable();
    ASSERT_EQ(table.getCount(), shared.getCount());
    // A stride of 37 samples the rebuilt table instead of comparing every point.
    for (int cp = 0; cp < table.getCount(); cp += 37) {
        ASSERT_EQ(table.getCategory(cp), shared.getCategory(cp));
        ASSERT_EQ(table.toUpper(cp), shared.toUpper(cp));
    }
}

// A small table of 130 code points: the first 128 are Ll, the next two Lu.
// Code point 0 lowers to 1 (delta +1 in the first value of delta block 0);
// upper and title case use the all-zero block 1.
struct SmallTable {
    // Each broken case below alters single bytes, sizes or counts of these members on a fresh
    // copy.
    std::vector<uint8_t> categoryBlocks{0x80, 63, 0x12, 0x80, 63, 0x11};
    std::vector<uint8_t> deltaBlocks{0x00, 0x01, 0x81, 0xBE, 0x00, 0x00, 0x81, 0xBF, 0x00, 0x00};
    std::vector<uint8_t> categoryPages{0x00, 0x01};
    std::vector<uint8_t> lowerPages{0x00};
    std::vector<uint8_t> upperPages{0x01};
    std::vector<uint8_t> titlePages{0x01};
    // Empty unless a test needs far deltas; it is then passed with a count of 0.
    std::vector<int32_t> farDeltas;
    int count = 130;
    // The block counts must agree with the blocks encoded in the bytes, as the "one block too
    // many" and "data left after" cases show.
    int categoryBlockCount = 2;
    int deltaBlockCount = 2;

    // The part points into the vector without copying, so the vector must outlive every build that
    // uses it.
    static CUnicodeTable::CompressedPart part(const std::vector<uint8_t>& bytes) {
        return {bytes.data(), static_cast<int>(bytes.size())};
    }

    // Aggregate-initialises in the member order of CompressedParts. The pointers stay valid only
    // while this SmallTable lives and its vectors are unchanged.
    CUnicodeTable::CompressedParts parts() const {
        return {count,
                categoryBlockCount,
                deltaBlockCount,
                part(categoryBlocks),
                part(deltaBlocks),
                part(categoryPages),
                part(lowerPages),
                part(upperPages),
                part(titlePages),
                farDeltas.data(),
                static_cast<int>(farDeltas.size())};
    }
};

// Only code point 0 lowers to something else; 1 and 129 map to themselves, and the all-zero block
// 1 leaves upper and title case of 0 unchanged. 130 is past the count and gets category 0.
TEST(UnicodeTableTest, BuildsASmallTable) {
    SmallTable small;
    CUnicodeTable table;
    ASSERT_TRUE(table.build(small.parts()));
    EXPECT_EQ(table.getCount(), 130);
    EXPECT_EQ(table.getCategory(0), 0x12);
    EXPECT_EQ(table.getCategory(127), 0x12);
    EXPECT_EQ(table.getCategory(129), 0x11);
    EXPECT_EQ(table.getCategory(130), 0);
    EXPECT_EQ(table.toLower(0), 1);
    EXPECT_EQ(table.toLower(1), 1);
    EXPECT_EQ(table.toUpper(0), 0);
    EXPECT_EQ(table.toTitle(0), 0);
    EXPECT_EQ(table.toLower(129), 129);
}

// Code point 0 takes far entry 1 and gets 0 + 40000 = 40000; code point 1 takes a near -1 and gets
// 0. The unused farDeltas[0] of 7 shows that the index comes from the byte, not from the order of
// use.
TEST(UnicodeTableTest, FarDeltasResolveThroughTheList) {
    SmallTable small;
    small.deltaBlocks = {0x40, 0x01, 0x7F, 0xFF, 0x81, 0xBD, 0x00, 0x00,  // far 1, then -1
                         0x81, 0xBF, 0x00, 0x00};
    small.farDeltas = {7, 40000};
    CUnicodeTable table;
    ASSERT_TRUE(table.build(small.parts()));
    EXPECT_EQ(table.toLower(0), 40000);
    EXPECT_EQ(table.toLower(1), 0);
}

// With count 0 every point is above the table: 'A' has category 0 and maps to itself, while
// 0xE0001 still gets Cf (0x72) from the fixed rules.
TEST(UnicodeTableTest, AnEmptyTableAnswersAsAboveIt) {
    CUnicodeTable table;
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(table.getCategory('A'), 0);
    EXPECT_EQ(table.getCategory(0xE0001), 0x72);
    EXPECT_EQ(table.toLower('A'), 'A');
}

// A name for failure messages and a function that spoils one detail of a fresh SmallTable.
struct BrokenCase {
    const char* name;
    void (*breakIt)(SmallTable&);
};

// Each case breaks the consistent table in one way: cut or extra bytes, block counts that disagree
// with the data, runs past the end, page indexes naming blocks that do not exist, counts outside
// what the pages cover, zero or negative counts, or a far list of 65 entries.
const BrokenCase brokenCases[] = {
    {"categories cut inside a run", [](SmallTable& t) { t.categoryBlocks.pop_back(); }},
    {"categories cut after a long-run control",
     [](SmallTable& t) { t.categoryBlocks.resize(4); }},
    {"categories fill too little", [](SmallTable& t) { t.categoryBlocks.resize(3); }},
    {"trailing category byte", [](SmallTable& t) { t.categoryBlocks.push_back(0x00); }},
    {"one category block too many", [](SmallTable& t) { t.categoryBlockCount = 3; }},
    {"a run overflows the category blocks",
     [](SmallTable& t) { t.categoryBlocks = {0x80, 63, 0x12, 0x80, 64, 0x11}; }},
    {"data left after the category blocks", [](SmallTable& t) { t.categoryBlockCount = 1; }},
    {"deltas cut inside a value", [](SmallTable& t) { t.deltaBlocks.pop_back(); }},
    {"deltas cut after a long-run control", [](SmallTable& t) { t.deltaBlocks.resize(7); }},
    {"single delta without its low byte", [](SmallTable& t) { t.deltaBlocks = {0x00}; }},
    {"one delta block too many", [](SmallTable& t) { t.deltaBlockCount = 3; }},
    {"a run overflows the delta blocks", [](SmallTable& t) { t.deltaBlocks[7] = 0xC0; }},
    {"far delta missing from the list",
     [](SmallTable& t) { t.deltaBlocks[0] = 0x40; }},
    {"page names a missing category block", [](SmallTable& t) { t.categoryPages[1] = 2; }},
    {"page names a missing delta block", [](SmallTable& t) { t.upperPages[0] = 2; }},
    {"page run overflows the page count", [](SmallTable& t) { t.titlePages = {0xC1, 0x00}; }},
    {"page index missing", [](SmallTable& t) { t.lowerPages.clear(); }},
    {"count beyond the pages", [](SmallTable& t) { t.count = 257; }},
    {"count beyond the delta pages",
     [](SmallTable& t) {
         // The category pages are enlarged so that only the delta pages fall short for the count.
         t.count = 513;
         t.categoryPages = {0xC4, 0x00};
     }},
    {"count zero", [](SmallTable& t) { t.count = 0; }},
    {"count negative", [](SmallTable& t) { t.count = -130; }},
    {"no category blocks", [](SmallTable& t) { t.categoryBlockCount = 0; }},
    {"negative delta block count", [](SmallTable& t) { t.deltaBlockCount = -1; }},
    {"far list too long", [](SmallTable& t) { t.farDeltas.assign(65, 0); }},
};

// Each table first gets a good build, so the checks show that a failing build also drops the
// earlier content. toLower(0) of 0 shows the earlier +1 mapping is gone.
TEST(UnicodeTableTest, InconsistentPartsLeaveTheTableEmpty) {
    for (const BrokenCase& c : brokenCases) {
        SmallTable small;
        c.breakIt(small);
        CUnicodeTable table;
        ASSERT_TRUE(table.build(SmallTable{}.parts()));
        EXPECT_FALSE(table.build(small.parts())) << c.name;
        EXPECT_EQ(table.getCount(), 0) << c.name;
        EXPECT_EQ(table.getCategory(0), 0) << c.name;
        EXPECT_EQ(table.toLower(0), 0) << c.name;
    }
}

TEST(UnicodeTableTest, MissingPartsLeaveTheTableEmpty) {
    SmallTable small;
    CUnicodeTable::CompressedParts parts = small.parts();
    // Member pointers let one loop spoil each of the six byte parts in turn on a copy of the good
    // parts.
    CUnicodeTable::CompressedPart CUnicodeTable::CompressedParts::*members[] = {
        &CUnicodeTable::CompressedParts::categoryBlocks, &CUnicodeTable::CompressedParts::deltaBlocks,
        &CUnicodeTable::CompressedParts::categoryPages, &CUnicodeTable::CompressedParts::lowerPages,
        &CUnicodeTable::CompressedParts::upperPages, &CUnicodeTable::CompressedParts::titlePages};
    for (auto member : members) {
        CUnicodeTable::CompressedParts broken = parts;
        (broken.*member).data = nullptr;
        CUnicodeTable table;
        EXPECT_FALSE(table.build(broken));
        EXPECT_EQ(table.getCount(), 0);
        // Reset before setting the size, so only one field is wrong at a time.
        broken = parts;
        (broken.*member).size = -1;
        EXPECT_FALSE(table.build(broken));
    }
    CUnicodeTable::CompressedParts noFarList = parts;
    // A nonzero far count with a null list must also be refused.
    noFarList.farDeltaCount = 2;
    noFarList.farDeltas = nullptr;
    CUnicodeTable table;
    EXPECT_FALSE(table.build(noFarList));
}

} // namespace
} // namespace peru
