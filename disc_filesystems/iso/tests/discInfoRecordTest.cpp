// The disc-information record: its chunk bytes, reading it back, the session
// list built from a previous-session source, and the chunk cursor beneath.
#include <gtest/gtest.h>

#include "CISOVolumeTestSupport.h"
#include "disc_filesystems/iso/CChunkCursor.h"
#include "disc_filesystems/iso/readRecord.h"
#include "disc_filesystems/iso/readSessionList.h"
#include "disc_filesystems/iso/writeRecord.h"
#include "discInfoTestSupport.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CMemStream.h"
#include "peru/chf/chunkId.h"

using namespace isoVolumeTest;
using namespace discInfoTest;

namespace {

// Chunk bytes by hand: a four-character id, a 64-bit length, the content.
std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& content) {
    // Only the first four characters of id are copied, so ids are four-character codes such as
    // "SESS".
    std::vector<uint8_t> bytes(id, id + 4);
    const std::vector<uint8_t> length = le(static_cast<int64_t>(content.size()), 8);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

// The identifier is zero-padded to 8 bytes, and "CRV--DIF" fills all 8. With the 8-byte length
// that follows, the header is 16 bytes, which the corrupting cases below index into.
std::vector<uint8_t> file(const char* id, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> bytes(8, 0);
    std::memcpy(bytes.data(), id, std::min<size_t>(8, std::strlen(id)));
    const std::vector<uint8_t> length = le(static_cast<int64_t>(content.size()), 8);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> runs) {
    std::vector<uint8_t> all;
    for (const auto& run : runs)
        all.insert(all.end(), run.begin(), run.end());
    return all;
}

// Every expected record starts with this VERS chunk holding the values 1 and 1.
const std::vector<uint8_t> kVersion11 = chunk("VERS", cat({le(1, 4), le(1, 4)}));

struct WriteCase {
    const char* name;
    std::vector<DiscSessionEntry> entries;
    std::vector<uint8_t> expected;
};

class DiscInfoRecordWrite : public ::testing::TestWithParam<WriteCase> {};

// Reading back gives 0 for absent locations. The expected entries are therefore clamped at 0, so
// {-1, -5, -1} compares as {0, 0, 0}.
TEST_P(DiscInfoRecordWrite, writesTheChunksOfEveryPresentLocation) {
    const WriteCase& c = GetParam();
    Held<vlmx::IReadStream> record(writeRecord(c.entries, manager()));
    ASSERT_NE(record.get(), nullptr);
    EXPECT_EQ(readAll(record.get()), c.expected);
    std::vector<DiscSessionEntry> back;
    ASSERT_TRUE(readRecord(record.get(), back));
    std::vector<DiscSessionEntry> present = c.entries;
    for (DiscSessionEntry& entry : present) {
        for (int64_t* value : {&entry.isoLocation, &entry.udfLocation, &entry.discInfoLocation})
            *value = std::max<int64_t>(*value, 0);
    }
    EXPECT_EQ(back, present);
}

// Entries are ordered {iso, udf, discInfo}, but the chunks are written UDFL, ISOL, DIFL. A value
// of zero or below writes no chunk, and no sessions leaves an empty SESS.
INSTANTIATE_TEST_SUITE_P(
    Records, DiscInfoRecordWrite,
    ::testing::Values(
        WriteCase{"OnlyUdfLocation",
                  {{0, 0x1234, 0}},
                  file("CRV--DIF", cat({kVersion11, chunk("SESS", chunk("SESN", chunk("UDFL", le(0x1234, 8))))}))},
        WriteCase{"AllAbsentIsAnEmptySession",
                  {{0, 0, 0}},
                  file("CRV--DIF", cat({kVersion11, chunk("SESS", chunk("SESN", {}))}))},
        WriteCase{"NegativeValuesAreAbsent",
                  {{-1, -5, -1}},
                  file("CRV--DIF", cat({kVersion11, chunk("SESS", chunk("SESN", {}))}))},
        WriteCase{"OrderUdfIsoDiscInfo",
                  {{0x10, 0x20, 0x30}, {0x40000000000LL, 0, 0x50}},
                  file("CRV--DIF",
                       cat({kVersion11,
                            chunk("SESS", cat({chunk("SESN", cat({chunk("UDFL", le(0x20, 8)), chunk("ISOL", le(0x10, 8)),
                                                                   chunk("DIFL", le(0x30, 8))})),
                                               chunk("SESN", cat({chunk("ISOL", le(0x40000000000LL, 8)),
                                                                  chunk("DIFL", le(0x50, 8))}))}))}))},
        WriteCase{"NoSessions", {}, file("CRV--DIF", cat({kVersion11, chunk("SESS", {})}))}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
    std::vector<DiscSessionEntry> entries;
};

class DiscInfoRecordRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DiscInfoRecordRead, readsOnlyRecordsItKnows) {
    const ReadCase& c = GetParam();
    Held<vlmx::IReadStream> stream(memoryStream(c.bytes));
    // A refused record must leave this {7, 7, 7} list untouched. An accepted record replaces it.
    const std::vector<DiscSessionEntry> before{{7, 7, 7}};
    std::vector<DiscSessionEntry> entries = before;
    ASSERT_EQ(readRecord(stream.get(), entries), c.accepted);
    EXPECT_EQ(entries, c.accepted ? c.entries : before);
}

// One session holding only ISOL 300, which reads back as {300, 0, 0}.
const std::vector<uint8_t> kOneSession = chunk("SESS", chunk("SESN", chunk("ISOL", le(300, 8))));

// A second VERS value of 2 is refused, while 0 is read even with a first value of 7. Another
// identifier, a missing VERS or a 4-byte VERS is refused. A chunk other than SESS after VERS gives
// an accepted empty list. Only the first SESS is read, unknown chunks are skipped, and a 4-byte
// location is refused.
INSTANTIATE_TEST_SUITE_P(
    Records, DiscInfoRecordRead,
    ::testing::Values(
        ReadCase{"SecondVersionValue2Refused",
                 file("CRV--DIF", cat({chunk("VERS", cat({le(1, 4), le(2, 4)})), kOneSession})), false, {}},
        ReadCase{"SecondVersionValue0Read",
                 file("CRV--DIF", cat({chunk("VERS", cat({le(7, 4), le(0, 4)})), kOneSession})), true, {{300, 0, 0}}},
        ReadCase{"OtherIdentifier", file("CRV--DIX", cat({kVersion11, kOneSession})), false, {}},
        ReadCase{"NoVersionChunk", file("CRV--DIF", kOneSession), false, {}},
        ReadCase{"VersionTooShort", file("CRV--DIF", cat({chunk("VERS", le(1, 4)), kOneSession})), false, {}},
        ReadCase{"OtherFirstChunkLeavesTheListEmpty",
                 file("CRV--DIF", cat({kVersion11, chunk("XTRA", {}), kOneSession})), true, {}},
        ReadCase{"OnlyTheFirstSessionsChunkIsRead",
                 file("CRV--DIF", cat({kVersion11, kOneSession, chunk("SESS", chunk("SESN", {}))})), true,
                 {{300, 0, 0}}},
        ReadCase{"UnknownChunksPassedOver",
                 file("CRV--DIF", cat({kVersion11, chunk("SESS", cat({chunk("NOTE", le(1, 4)),
                                                                      chunk("SESN", cat({chunk("ABCD", le(9, 8)),
                                                                                         chunk("DIFL", le(5, 8))}))}))})),
                 true, {{0, 0, 5}}},
        ReadCase{"LocationTooShort",
                 file("CRV--DIF", cat({kVersion11, chunk("SESS", chunk("SESN", chunk("UDFL", le(5, 4))))})), false, {}},
        ReadCase{"ChunkRunsPastTheFile",
                 [] {
                     std::vector<uint8_t> bytes = file("CRV--DIF", cat({kVersion11, kOneSession}));
                     // Offset 16 + 20 + 4 skips the file header, the 20-byte VERS chunk and the
                     // SESS id, so it lands on the SESS length field. 0xFF there makes the length
                     // exceed the 32 content bytes that follow.
                     bytes[16 + 20 + 4] = 0xFF;
                     return bytes;
                 }(),
                 false, {}},
        ReadCase{"FileLengthPastTheStream",
                 [] {
                     std::vector<uint8_t> bytes = file("CRV--DIF", cat({kVersion11, kOneSession}));
                     // Byte 8 is the start of the file's length field, right after the identifier.
                     // 0xF0 there claims more than the 64 content bytes the stream holds.
                     bytes[8] = 0xF0;
                     return bytes;
                 }(),
                 false, {}},
        ReadCase{"Empty", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    std::vector<uint8_t> record;  // empty: the source has no record stream
    std::vector<DiscSessionEntry> expected;
};

class DiscInfoSessionList : public ::testing::TestWithParam<ListCase> {};

TEST_P(DiscInfoSessionList, startsFromTheRecordOrFromTheSource) {
    const ListCase& c = GetParam();
    // Without a usable record, the list is the single entry {0, 0x600, 0x700} taken from these
    // values.
    SourceValues values;
    values.udfLocation = 0x600;
    values.discInfoLocation = 0x700;
    values.record = c.record;
    Held<CFakeSessionSource> source(new CFakeSessionSource(values));
    EXPECT_EQ(readSessionList(source.get()), c.expected);
}

// If the record's last session lacks DIFL, the source's 0x700 fills it. A last DIFL that is
// present is kept. A refused record, or one with no sessions, falls back to the source values.
INSTANTIATE_TEST_SUITE_P(
    Sources, DiscInfoSessionList,
    ::testing::Values(
        ListCase{"NoRecord", {}, {{0, 0x600, 0x700}}},
        ListCase{"RecordWithoutLastDiscInfo",
                 file("CRV--DIF", cat({kVersion11, chunk("SESS", cat({chunk("SESN", chunk("DIFL", le(0x100, 8))),
                                                                      chunk("SESN", chunk("ISOL", le(0x200, 8)))}))})),
                 {{0, 0, 0x100}, {0x200, 0, 0x700}}},
        ListCase{"RecordWithLastDiscInfoKept",
                 file("CRV--DIF", cat({kVersion11, chunk("SESS", chunk("SESN", chunk("DIFL", le(0x100, 8))))})),
                 {{0, 0, 0x100}}},
        ListCase{"RefusedRecord", file("CRV--DIF", chunk("VERS", cat({le(1, 4), le(3, 4)}))), {{0, 0x600, 0x700}}},
        ListCase{"RecordWithoutSessions", file("CRV--DIF", cat({kVersion11, chunk("SESS", {})})),
                 {{0, 0x600, 0x700}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunk file in memory with a cursor on it.
struct CursorOn {
    // The memory stream is filled and then rewound to 0, so openChunkFile reads from the start.
    // The destructor releases the chunk file before its stream.
    chf::CMemStream* memory = new chf::CMemStream();
    chf::CChunkFile* file;
    explicit CursorOn(const std::vector<uint8_t>& bytes) {
        memory->write(bytes.data(), static_cast<int32_t>(bytes.size()));
        memory->seek(0);
        file = chf::openChunkFile(memory);
    }
    ~CursorOn() {
        file->release();
        memory->release();
    }
};

// The failed expect of SESS leaves VERS still to be found, and after close the next expect meets
// SESS. Inside SESS the depth is 1, and entering SESN makes it 2.
TEST(CChunkCursor, expectPutsTheReadPositionBack) {
    CursorOn on(file("CRV--DIF", cat({kVersion11, kOneSession})));
    CChunkCursor cursor(on.file);
    EXPECT_FALSE(cursor.expect(chf::makeChunkId("SESS")));
    ASSERT_TRUE(cursor.expect(chf::makeChunkId("VERS")));
    cursor.close();
    EXPECT_FALSE(cursor.expect(chf::makeChunkId("VERS")));
    ASSERT_TRUE(cursor.expect(chf::makeChunkId("SESS")));
    EXPECT_EQ(cursor.depth(), 1u);
    ASSERT_TRUE(cursor.enterNext());
    EXPECT_EQ(cursor.currentId(), chf::makeChunkId("SESN"));
    EXPECT_EQ(cursor.depth(), 2u);
}

// With a limit of 2, the third SESS at the same level throws. A limit of -1 accepts it.
TEST(CChunkCursor, checkCurrentCountsIdsUpToTheLimit) {
    CursorOn on(file("CRV--DIF", cat({kOneSession, kOneSession, kOneSession})));
    CChunkCursor cursor(on.file);
    ASSERT_TRUE(cursor.enterNext());
    EXPECT_FALSE(cursor.checkCurrent(chf::makeChunkId("VERS"), 2));
    EXPECT_TRUE(cursor.checkCurrent(chf::makeChunkId("SESS"), 2));
    cursor.close();
    ASSERT_TRUE(cursor.enterNext());
    EXPECT_TRUE(cursor.checkCurrent(chf::makeChunkId("SESS"), 2));
    cursor.close();
    ASSERT_TRUE(cursor.enterNext());
    EXPECT_THROW(cursor.checkCurrent(chf::makeChunkId("SESS"), 2), chf::CChunkFileError);
    EXPECT_TRUE(cursor.checkCurrent(chf::makeChunkId("SESS"), -1));
}

// An empty file has no chunk to enter, and the top level itself cannot be closed.
TEST(CChunkCursor, refusesToCloseTheFileItself) {
    CursorOn on(file("CRV--DIF", {}));
    CChunkCursor cursor(on.file);
    EXPECT_FALSE(cursor.enterNext());
    EXPECT_THROW(cursor.close(), chf::CChunkFileError);
}

}  // namespace
