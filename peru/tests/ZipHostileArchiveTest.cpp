// Damaged and hostile zip archives: clear archive errors, never a crash,
// never a listed name that leaves the extraction folder, never an unbounded
// inflate.

#include <gtest/gtest.h>

#include "peru/archive/CArchiveException.h"
#include "zipTestSupport.h"

namespace peru::test {
namespace {

using archive::CArchiveException;
using archive::zip::CZipReader;

// Converts the message to UTF-8 so it can be compared with plain string literals.
std::string messageOf(const CArchiveException& error) { return zipUtf8(error.getMessage()); }

// The builder writes the stored name, which is then overwritten in the bytes with the hostile
// name. Equal lengths keep every name-length field and offset valid. refused says whether the
// reader must drop the entry.
struct NameCase {
    const char* stored;   // written name, same length as the hostile one
    const char* hostile;
    bool refused;
};

class ZipEntryNameTest : public ::testing::TestWithParam<NameCase> {};

// Such entries are left out of the listing; the rest of the archive stays.
TEST_P(ZipEntryNameTest, NamesLeavingTheFolderAreLeftOut) {
    const NameCase& c = GetParam();
    const std::string bytes =
        renamed(buildZip({{c.stored, "payload", ""}, {"kept.txt", "kept", ""}}), c.stored, c.hostile);
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    // open() returns the number of entries in the central directory, refused ones included.
    // getCount() then counts only the entries that were kept.
    EXPECT_EQ(2, reader->open(memoryStreamOf(bytes)));
    EXPECT_EQ(c.refused ? 1 : 2, reader->getCount()) << c.hostile;
    // A refused entry can't be opened by name either, and the kept entry remains readable.
    EXPECT_EQ(!c.refused, bool(reader->openEntry(entryURI(c.hostile)))) << c.hostile;
    P<archive::IArchiveInStream> kept = reader->openEntry(entryURI("kept.txt"));
    ASSERT_TRUE(kept);
    EXPECT_EQ("kept", readAll(*kept));
}

// Refused names include parent steps written with "/" or "\", absolute paths, a drive prefix, a
// leading backslash and a trailing "a/..". For example, "a/../../x" climbs two levels above "a".
// "dir/..x" is kept because ".." counts only as a whole segment.
INSTANTIATE_TEST_SUITE_P(
    Names, ZipEntryNameTest,
    ::testing::Values(NameCase{"xx/evil.txt", "../evil.txt", true}, NameCase{"xetc/passwd", "/etc/passwd", true},
                      NameCase{"xxwin.ini", "C:win.ini", true}, NameCase{"a/xx/xx/x", "a/../../x", true},
                      NameCase{"ab/x/x", "a\\..\\x", true}, NameCase{"dir/..x", "dir/..x", false},
                      NameCase{"xdir/x", "\\dir/x", true}, NameCase{"a/xx", "a/..", true},
                      NameCase{"plain/file.txt", "plain/file.txt", false}));

// Two central-header fields are patched following the zip format. The version-made-by field at
// offset 4 gets a Unix host in its high byte. The external attributes at offset 38 carry, in their
// upper 16 bits, a Unix mode that marks the entry as a symbolic link.
TEST(ZipHostileArchiveTest, SymbolicLinkEntryIsLeftOut) {
    std::string bytes = buildZip({{"link", "/etc/passwd", ""}});
    const size_t central = centralHeaderAt(bytes);
    ASSERT_NE(std::string::npos, central);
    put16(bytes, central + 4, uint16_t(3u << 8 | 20u));
    put32(bytes, central + 38, uint32_t(0120777u) << 16);
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    // open() still counts the entry in the directory, but it is not listed and cannot be opened.
    EXPECT_EQ(1, reader->open(memoryStreamOf(bytes)));
    EXPECT_EQ(0, reader->getCount());
    EXPECT_FALSE(reader->openEntry(entryURI("link")));
}

struct BrokenCase {
    const char* name;
    std::string bytes;
};

class ZipBrokenArchiveTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ZipBrokenArchiveTest, RaisesAnArchiveError) {
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    EXPECT_THROW(reader->open(memoryStreamOf(GetParam().bytes)), CArchiveException) << GetParam().name;
}

std::vector<BrokenCase> brokenCases() {
    // A valid two-entry archive that is cut in two ways. Only its last ten bytes remain, or its
    // tail, where the end record sits, is removed.
    const std::string good = buildZip({{"a.txt", std::string(3000, 'a'), ""}, {"b.txt", "b", ""}});
    return {{"empty", ""},
            {"text", "this is not a zip archive at all, only text"},
            {"end record only, cut", good.substr(good.size() - 10)},
            {"truncated before the end record", good.substr(0, good.size() - 30)}};
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZipBrokenArchiveTest, ::testing::ValuesIn(brokenCases()));

// One hundred 'z' bytes contain no zip structure and must produce the generic load message.
TEST(ZipHostileArchiveTest, NotAZipSaysErrorLoadingZip) {
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    try {
        reader->open(memoryStreamOf(std::string(100, 'z')));
        FAIL();
    } catch (const CArchiveException& error) {
        EXPECT_EQ("Error loading zip", messageOf(error));
    }
}

TEST(ZipHostileArchiveTest, DamagedDeflateDataGivesANegativeCount) {
    std::string bytes = buildZip({{"a.txt", std::string(3000, 'a'), ""}});
    const size_t local = localHeaderAt(bytes);
    // File data starts after the 30-byte fixed local header plus the name length (offset 26) and
    // extra length (offset 28). For "a.txt" that is local + 35 + extra length. Only the low byte
    // of each length is read, which is enough for these short fields.
    const size_t data = local + 30 + size_t(uint8_t(bytes[local + 26])) + size_t(uint8_t(bytes[local + 28]));
    // Eight 0xff bytes overwrite the start of the compressed data. readAll then ends with a
    // negative read result, and any later read throws.
    for (size_t i = 0; i < 8; ++i) bytes[data + i] = char(0xff);
    P<CZipReader> reader = readerOf(bytes);
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("a.txt"));
    ASSERT_TRUE(stream);
    int32_t last = 0;
    readAll(*stream, &last);
    EXPECT_LT(last, 0);
    char byte;
    EXPECT_THROW(stream->read(&byte, 1), CArchiveException);
}

TEST(ZipHostileArchiveTest, BadChecksumIsReportedWhenClosing) {
    std::string bytes = buildZip({{"a.txt", "checked data", ""}});
    // The CRC field sits at offset 14 of the local header and 16 of the central header. Both are
    // set to a value that does not match the data. The data still reads in full; the mismatch is
    // raised only by close(), and the stream stays open afterwards.
    put32(bytes, localHeaderAt(bytes) + 14, 0x12345678u);
    put32(bytes, centralHeaderAt(bytes) + 16, 0x12345678u);
    P<CZipReader> reader = readerOf(bytes);
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("a.txt"));
    ASSERT_TRUE(stream);
    EXPECT_EQ("checked data", readAll(*stream));
    try {
        stream->close();
        FAIL() << "bad checksum accepted";
    } catch (const CArchiveException& error) {
        EXPECT_EQ("Error closing zip stream", messageOf(error));
    }
    EXPECT_FALSE(stream->isClosed());
}

TEST(ZipHostileArchiveTest, DataBeyondTheDeclaredSizeIsNeverDelivered) {
    std::string bytes = buildZip({{"a.txt", std::string(4000, 'q'), ""}});
    // The uncompressed size, at offset 22 locally and 24 centrally, is set to 10. Reading stops
    // after ten of the 4000 bytes, and close() still reports an error.
    put32(bytes, localHeaderAt(bytes) + 22, 10u);
    put32(bytes, centralHeaderAt(bytes) + 24, 10u);
    P<CZipReader> reader = readerOf(bytes);
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("a.txt"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(std::string(10, 'q'), readAll(*stream));
    EXPECT_THROW(stream->close(), CArchiveException);
}

// Data that ends before its declared size is damaged data: closing says so
// instead of reporting a complete entry.
TEST(ZipHostileArchiveTest, DataShorterThanDeclaredIsReportedWhenClosing) {
    std::string bytes = buildZip({{"a.txt", "short data", ""}});
    // The declared size of 100 exceeds the 10 real bytes. The stream reaches its end after ten
    // bytes, and close() reports the shortfall.
    put32(bytes, localHeaderAt(bytes) + 22, 100u);
    put32(bytes, centralHeaderAt(bytes) + 24, 100u);
    P<CZipReader> reader = readerOf(bytes);
    P<archive::IArchiveInStream> stream = reader->openEntry(entryURI("a.txt"));
    ASSERT_TRUE(stream);
    EXPECT_EQ("short data", readAll(*stream));
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_THROW(stream->close(), CArchiveException);
}

TEST(ZipHostileArchiveTest, EntriesOutsideTheArchiveAreRefusedWhenOpened) {
    const std::string good = buildZip({{"a.txt", std::string(3000, 'a'), ""}, {"b.txt", "b", ""}});
    const size_t central = centralHeaderAt(good);
    std::string headerPastTheEnd = good;
    // Each copy corrupts the first central entry, "a.txt", in one way. Its local-header offset
    // (central + 42) may point past the file or at byte 1, which is not a header start. Or its
    // compressed size (central + 20) may reach 1 MiB beyond the data. The listing still counts two
    // entries, only "a.txt" fails to open, and "b.txt" stays readable.
    put32(headerPastTheEnd, central + 42, uint32_t(good.size() + 10));
    std::string dataPastTheEnd = good;
    put32(dataPastTheEnd, central + 20, 1u << 20);
    std::string notAHeader = good;
    put32(notAHeader, central + 42, 1u);
    for (const std::string& bytes : {headerPastTheEnd, dataPastTheEnd, notAHeader}) {
        P<CZipReader> reader = readerOf(bytes);
        EXPECT_EQ(2, reader->getCount());
        try {
            reader->openEntry(entryURI("a.txt"));
            ADD_FAILURE() << "opened";
        } catch (const CArchiveException& error) {
            EXPECT_EQ("Error creating stream from entry", messageOf(error));
        }
        P<archive::IArchiveInStream> other = reader->openEntry(entryURI("b.txt"));
        ASSERT_TRUE(other);
        EXPECT_EQ("b", readAll(*other));
    }
}

struct LimitCase {
    const char* name;
    CZipReader::Limits limits;
    std::vector<ZipFixtureEntry> entries;
    // refusedOnOpen means open() itself throws; refusedOnEntry means only opening the first entry
    // throws.
    bool refusedOnOpen;   // the whole archive
    bool refusedOnEntry;  // opening its first entry
};

class ZipSizeLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Limits are set before open(), since the total-size check happens during open and the per-entry
// checks when an entry is opened.
TEST_P(ZipSizeLimitTest, BombsAreRefused) {
    const LimitCase& c = GetParam();
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    reader->setLimits(c.limits);
    const std::string bytes = buildZip(c.entries);
    if (c.refusedOnOpen) {
        EXPECT_THROW(reader->open(memoryStreamOf(bytes)), CArchiveException) << c.name;
        return;
    }
    reader->open(memoryStreamOf(bytes));
    if (!c.refusedOnEntry) {
        P<archive::IArchiveInStream> stream = reader->openEntry(entryURI(c.entries[0].name));
        ASSERT_TRUE(stream) << c.name;
        EXPECT_EQ(c.entries[0].data, readAll(*stream)) << c.name;
        return;
    }
    try {
        reader->openEntry(entryURI(c.entries[0].name));
        FAIL() << c.name;
    } catch (const CArchiveException& error) {
        EXPECT_EQ("Zip entry exceeds the size limits", messageOf(error)) << c.name;
    }
}

// Sets the per-entry size cap, total size cap, compression ratio cap and the ratio floor in one
// call.
CZipReader::Limits limits(int64_t entry, int64_t total, int64_t ratio, int64_t floor) {
    CZipReader::Limits result;
    result.maxEntrySize = entry;
    result.maxTotalSize = total;
    result.maxRatio = ratio;
    result.ratioFloor = floor;
    return result;
}

// 3 MiB of zeros exceeds the default ratio cap, while 100000 zeros passes. 1001 bytes is over an
// entry cap of 1000, but exactly 1000 passes, so the cap is inclusive. Two 600-byte entries total
// 1200, so open() fails against a total cap of 1000 even though each entry fits. 5000 'a' bytes
// exceed the floor of 100 and compress past a ratio of 10. Test names use the case index because
// the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipSizeLimitTest,
    ::testing::Values(
        LimitCase{"default ratio cap", CZipReader::Limits(), {{"zeros.bin", std::string(3 << 20, '\0'), ""}}, false, true},
        LimitCase{"small entries may compress well", CZipReader::Limits(), {{"z.bin", std::string(100000, '\0'), ""}}, false, false},
        LimitCase{"entry cap", limits(1000, 1 << 20, 200, 1 << 20), {{"a.bin", std::string(1001, 'a'), ""}}, false, true},
        LimitCase{"entry at cap", limits(1000, 1 << 20, 200, 1 << 20), {{"a.bin", std::string(1000, 'a'), ""}}, false, false},
        LimitCase{"total cap", limits(1000, 1000, 200, 1 << 20), {{"a.bin", std::string(600, 'a'), ""}, {"b.bin", std::string(600, 'b'), ""}}, true, false},
        LimitCase{"ratio above floor", limits(1 << 20, 1 << 20, 10, 100), {{"a.bin", std::string(5000, 'a'), ""}}, false, true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace peru::test
