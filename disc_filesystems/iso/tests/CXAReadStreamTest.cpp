/*
 * Checks CXAReadStream, which presents a source stream as 2336-byte CD-ROM XA sectors. Each sector
 * holds an 8-byte subheader (file number and submode, written twice), a share of the source data,
 * and zero padding. Parameterised layout cases compare the stream against expectedSectors, which
 * is built without the stream, across read sizes, skips and rewinds. CFaultyStream injects source
 * failures and early ends to check that errors stick until Rewind. The remaining tests pin down
 * reference counting, QueryInterface ids, pass-through of reserved6 and reserved11, a null source
 * and a source of unknown length.
 */
#include "disc_filesystems/iso/CXAReadStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vlmx/IManager.h"
#include "vlmx/entryPoints.h"

namespace {

// One sector as the stream delivers it. In Form 1 this is 8 subheader bytes, 2048 data bytes and
// 280 zeros. In Form 2 it holds up to 2324 data bytes.
constexpr int64_t kSector = 2336;

std::vector<uint8_t> pattern(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + 1);
    return bytes;
}

// A memory stream over its own copy of bytes.
vlmx::IReadStream* memoryStream(const std::vector<uint8_t>& bytes) {
    // Allocates at least one byte, so empty data still hands the stream a real block. std::free is
    // passed along as the function that frees it.
    void* block = std::malloc(std::max<size_t>(bytes.size(), 1));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return VLMX_GetMan()->createMemoryStream(block, static_cast<int64_t>(bytes.size()), std::free, nullptr);
}

// Owns one reference of an engine object for the length of a test.
template <class T>
class Ref {
public:
    // Takes over the caller's reference without adding one and releases it once on destruction.
    // Copying is deleted so that no reference is released twice.
    explicit Ref(T* object = nullptr) : m_object(object) {}
    ~Ref() {
        if (m_object)
            m_object->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }

private:
    T* m_object;
};

// The XA stream holds its own reference on the source (see HoldsOneReferenceOnItsSource). The
// local reference is therefore dropped at once, and the memory stream lives exactly as long as the
// XA stream.
Ref<CXAReadStream> xaOver(const std::vector<uint8_t>& bytes, int32_t mode, int32_t fileNumber = 0) {
    vlmx::IReadStream* data = memoryStream(bytes);
    auto* stream = new CXAReadStream(data, mode, fileNumber);
    data->Release();
    return Ref<CXAReadStream>(stream);
}

// Stops at the first zero-length read. That covers both the end of the stream and a failing read,
// which also answers 0.
std::vector<uint8_t> readAll(vlmx::IReadStream* stream, uint32_t chunk) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(chunk);
    for (;;) {
        const uint32_t got = stream->ReadSome(buffer.data(), chunk);
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return bytes;
}

// The sectors as the CD-ROM XA layout defines them, built independently of
// the stream: subheader, user data, zeros to the end of 2336 bytes.
std::vector<uint8_t> expectedSectors(const std::vector<uint8_t>& data, uint8_t submode, uint8_t lastSubmode,
                                     size_t dataPerSector, uint8_t fileNumber) {
    std::vector<uint8_t> sectors;
    // Sector count rounds up. 3000 bytes at 2048 per sector gives 2 sectors. Empty data gives 0
    // sectors and so an empty image.
    const size_t count = (data.size() + dataPerSector - 1) / dataPerSector;
    for (size_t k = 0; k < count; ++k) {
        // Only the last sector carries lastSubmode. With a single sector, that sector is the last
        // one.
        const uint8_t sm = k + 1 == count ? lastSubmode : submode;
        const uint8_t subheader[8] = {fileNumber, 0, sm, 0, fileNumber, 0, sm, 0};
        std::vector<uint8_t> sector(kSector, 0);
        std::memcpy(sector.data(), subheader, 8);
        const size_t from = k * dataPerSector;
        // Bounds the final piece. For 3000 bytes the second sector takes 3000 - 2048 = 952 bytes,
        // and the rest stays zero.
        const size_t take = std::min(dataPerSector, data.size() - from);
        std::memcpy(sector.data() + 8, data.data() + from, take);
        sectors.insert(sectors.end(), sector.begin(), sector.end());
    }
    return sectors;
}

// mode and fileNumber go to the stream, and streamLength is the expected GetLength. The last three
// fields feed expectedSectors.
struct LayoutCase {
    const char* name;
    size_t dataLength;
    int32_t mode;
    int32_t fileNumber;
    int64_t streamLength;
    uint8_t submode;
    uint8_t lastSubmode;
    size_t dataPerSector;
};

class XALayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(XALayout, SectorsMatchTheXALayoutByteForByte) {
    const LayoutCase& c = GetParam();
    const std::vector<uint8_t> data = pattern(c.dataLength);
    Ref<CXAReadStream> stream = xaOver(data, c.mode, c.fileNumber);
    EXPECT_EQ(stream->GetLength(), c.streamLength);
    const std::vector<uint8_t> expected =
        expectedSectors(data, c.submode, c.lastSubmode, c.dataPerSector, static_cast<uint8_t>(c.fileNumber));
    // Checks the table's streamLength against the independently built image, so that a wrong table
    // entry fails here rather than as a data mismatch.
    ASSERT_EQ(static_cast<int64_t>(expected.size()), c.streamLength);
    EXPECT_EQ(readAll(stream.get(), 1 << 16), expected);
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_FALSE(stream->HasError());
}

TEST_P(XALayout, OddReadSizesDeliverTheSameBytes) {
    const LayoutCase& c = GetParam();
    const std::vector<uint8_t> data = pattern(c.dataLength);
    Ref<CXAReadStream> whole = xaOver(data, c.mode, c.fileNumber);
    const std::vector<uint8_t> expected = readAll(whole.get(), 1 << 16);
    // Sizes 1, 7 and 333 split sectors inside the subheader and inside the data. 2336 is exactly
    // one sector, 2337 is one byte over, and 5000 spans more than two sectors.
    for (uint32_t chunk : {1u, 7u, 333u, 2336u, 2337u, 5000u}) {
        Ref<CXAReadStream> stream = xaOver(data, c.mode, c.fileNumber);
        EXPECT_EQ(readAll(stream.get(), chunk), expected) << "chunk " << chunk;
    }
}

TEST_P(XALayout, SkipThenReadMatchesTheSameOffsetOfAFullRead) {
    const LayoutCase& c = GetParam();
    const std::vector<uint8_t> data = pattern(c.dataLength);
    Ref<CXAReadStream> whole = xaOver(data, c.mode, c.fileNumber);
    const std::vector<uint8_t> expected = readAll(whole.get(), 1 << 16);
    // Edge offsets. 8 is the first data byte, 2055 the last Form 1 data byte, 2056 the first
    // padding byte, 2335 the sector's last byte, kSector the next subheader, and streamLength the
    // end.
    for (int64_t offset : {int64_t{0}, int64_t{3}, int64_t{8}, int64_t{100}, int64_t{2055}, int64_t{2056},
                           int64_t{2335}, kSector, kSector + 5, c.streamLength - 1, c.streamLength}) {
        // Drops offsets beyond the stream. In the Empty case this drops all but 0 and
        // streamLength, and also streamLength - 1, which is -1.
        if (offset < 0 || offset > c.streamLength)
            continue;
        Ref<CXAReadStream> stream = xaOver(data, c.mode, c.fileNumber);
        ASSERT_TRUE(stream->Skip(offset)) << "offset " << offset;
        EXPECT_EQ(stream->GetPosition(), offset);
        const std::vector<uint8_t> rest = readAll(stream.get(), 999);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), expected.begin() + offset, expected.end()))
            << "offset " << offset;
        EXPECT_EQ(static_cast<int64_t>(rest.size()), c.streamLength - offset);
    }
}

TEST_P(XALayout, RewindReadsTheSectorsAgain) {
    const LayoutCase& c = GetParam();
    const std::vector<uint8_t> data = pattern(c.dataLength);
    Ref<CXAReadStream> stream = xaOver(data, c.mode, c.fileNumber);
    const std::vector<uint8_t> first = readAll(stream.get(), 4000);
    // After Rewind the same bytes must come again, from position 0.
    ASSERT_TRUE(stream->Rewind());
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(readAll(stream.get(), 4000), first);
}

// Empty data gives length 0. Form 2 cases carry 2324 bytes per sector, so 5000 bytes need 3
// sectors because 2 * 2324 = 4648. The exact-multiple cases show no extra empty sector is added.
// With mode 0x000, only the last sector's submode is nonzero (0x80).
const LayoutCase kLayoutCases[] = {
    {"Empty", 0, 0x100, 0, 0, 0x08, 0x88, 2048},
    {"Form1OneFullSector", 2048, 0x100, 0, kSector, 0x08, 0x88, 2048},
    {"Form1ThreeThousandBytes", 3000, 0x100, 0, 2 * kSector, 0x08, 0x88, 2048},
    {"Form1EndOfRecord", 3000, 0x104, 0, 2 * kSector, 0x08, 0x89, 2048},
    {"Form1NoEndOfFile", 3000, 0x108, 0, 2 * kSector, 0x08, 0x08, 2048},
    {"Form1DescriptorMode", 2048, 0x10C, 0, kSector, 0x08, 0x09, 2048},
    {"Form1ExactMultiple", 4096, 0x104, 0, 2 * kSector, 0x08, 0x89, 2048},
    {"Form2Data", 5000, 0x102, 0, 3 * kSector, 0x28, 0xA8, 2324},
    {"Form2ExactMultiple", 2 * 2324, 0x102, 0, 2 * kSector, 0x28, 0xA8, 2324},
    {"Form2RealTimeVideoAudioTrigger", 2400, 0x0F2, 0, 2 * kSector, 0x76, 0xF6, 2324},
    {"FileNumberInBothHalves", 10, 0x100, 5, kSector, 0x08, 0x88, 2048},
    {"NoSubmodeBits", 2049, 0x000, 1, 2 * kSector, 0x00, 0x80, 2048},
};

INSTANTIATE_TEST_SUITE_P(Modes, XALayout, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The layout spelled out at its byte offsets: 3000 bytes in Form 1.
TEST(XAReadStream, ThreeThousandBytesInForm1AtTheirOffsets) {
    // Mode 0x104 over 3000 bytes gives 2 sectors of 2336, which is 4672 bytes. The layout is:
    // subheader at 0, data at 8 to 2055, zeros to 2335, the second subheader at 2336, 952 data
    // bytes from 2344, then 1376 zeros.
    const std::vector<uint8_t> data = pattern(3000);
    Ref<CXAReadStream> stream = xaOver(data, 0x104);
    ASSERT_EQ(stream->GetLength(), 4672);
    std::vector<uint8_t> image(4672);
    ASSERT_TRUE(stream->ReadEx(image.data(), 4672));
    const std::vector<uint8_t> first = {0, 0, 0x08, 0, 0, 0, 0x08, 0};
    const std::vector<uint8_t> last = {0, 0, 0x89, 0, 0, 0, 0x89, 0};
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 8), first);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 2048, image.begin() + 8));
    EXPECT_TRUE(std::all_of(image.begin() + 2056, image.begin() + 2336, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 2336, image.begin() + 2344), last);
    EXPECT_TRUE(std::equal(data.begin() + 2048, data.end(), image.begin() + 2344));
    EXPECT_TRUE(std::all_of(image.begin() + 2344 + 952, image.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(4672 - (2344 + 952), 1376);
}

// A source that fails on request, counts the pass-through calls and may lie
// about its length.
class CFaultyStream : public vlmx::CInterface_Impl<vlmx::IReadStream, 12, vlmx::IInterface> {
public:
    // length is what GetLength reports. delivers is how many bytes ReadSome hands out before it
    // returns 0, so delivers below length models a source that ends early.
    CFaultyStream(int64_t length, int64_t delivers) : m_length(length), m_delivers(delivers) {}

    // The test sets these flags to make Rewind or Skip fail. The counters record calls that the XA
    // stream passes through.
    bool failRewind = false;
    bool failSkip = false;
    int reserved6Calls = 0;
    int reserved11Calls = 0;

    uint32_t ReadSome(void* buffer, uint32_t n) override {
        // Clamps the count to the bytes left before delivers. The data is filled with 0x5A.
        const int64_t count = std::max<int64_t>(0, std::min<int64_t>(n, m_delivers - m_position));
        std::memset(buffer, 0x5A, static_cast<size_t>(count));
        m_position += count;
        // A zero read before the promised length sets the error, while one at the end clears it.
        // For example, with length 3000 and delivers 1000, the read after byte 1000 returns 0 and
        // sets the error.
        if (count == 0)
            m_error = m_position < m_length;
        return static_cast<uint32_t>(count);
    }
    uint32_t Read(void* buffer, uint32_t n) override { return ReadSome(buffer, n); }
    bool IsEndOfStream() override { return m_position >= m_length; }
    bool HasError() override { return m_error; }
    int64_t GetPosition() override { return m_position; }
    bool reserved6() override {
        ++reserved6Calls;
        return true;
    }
    bool ReadEx(void*, uint32_t) override { return false; }
    bool Skip(int64_t n) override {
        // Refuses a negative skip, a skip past length, or any skip while failSkip is set, and
        // marks the error.
        if (failSkip || n < 0 || m_position + n > m_length) {
            m_error = true;
            return false;
        }
        m_position += n;
        return true;
    }
    int64_t GetLength() override { return m_length; }
    // Always moves to 0. While failRewind is set, it also reports failure and leaves the error
    // set.
    bool Rewind() override {
        m_position = 0;
        m_error = failRewind;
        return !failRewind;
    }
    bool reserved11() override {
        ++reserved11Calls;
        return true;
    }

private:
    int64_t m_length;
    int64_t m_delivers;
    int64_t m_position = 0;
    bool m_error = false;
};

struct FaultCase {
    const char* name;
    bool failRewindAtStart;
    int64_t delivers;  // of 3000 promised bytes
    bool failSkip;
    bool readFirst;  // else skip into the data
};

class XAFaults : public testing::TestWithParam<FaultCase> {};

// Every failure leaves the stream in error until Rewind, and is never
// answered as a complete read or skip.
TEST_P(XAFaults, FailureIsReportedAndRewindClearsIt) {
    const FaultCase& c = GetParam();
    // failRewind is set before the XA stream is made, so a Rewind the constructor makes on its
    // source fails. The raw pointer is kept after Release so the flags can be cleared later.
    auto* source = new CFaultyStream(3000, c.delivers);
    source->failRewind = c.failRewindAtStart;
    source->failSkip = c.failSkip;
    Ref<CXAReadStream> stream(new CXAReadStream(source, 0x100, 0));
    source->Release();

    std::vector<uint8_t> buffer(2 * kSector);
    if (c.readFirst) {
        // A 2336 * 2 read of a working 3000-byte source would be complete, so any failure must
        // answer fewer bytes.
        EXPECT_NE(stream->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size())), buffer.size());
    } else {
        // An offset of kSector + 100 lands in the second sector, past data the first sector alone
        // would need.
        EXPECT_FALSE(stream->Skip(kSector + 100));
    }
    EXPECT_TRUE(stream->HasError());
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_FALSE(stream->ReadEx(buffer.data(), 16));

    // With the faults cleared, Rewind must clear the error. The first 8 bytes, the subheader, must
    // then read again.
    source->failRewind = false;
    source->failSkip = false;
    EXPECT_TRUE(stream->Rewind());
    EXPECT_FALSE(stream->HasError());
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(stream->ReadSome(buffer.data(), 8), 8u);
}

// 1000 ends the source inside the first sector's 2048 data bytes. 2100 ends it inside the second
// sector, before the promised 3000.
const FaultCase kFaultCases[] = {
    {"RewindFailsAtConstructionThenRead", true, 3000, false, true},
    {"RewindFailsAtConstructionThenSkip", true, 3000, false, false},
    {"SourceEndsEarlyInFirstSector", false, 1000, false, true},
    {"SourceEndsEarlyInSecondSector", false, 2100, false, true},
    {"SourceSkipFails", false, 3000, true, false},
};

INSTANTIATE_TEST_SUITE_P(Sources, XAFaults, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(XAReadStream, ReadThatMeetsAFailingSourceAnswersZero) {
    auto* source = new CFaultyStream(3000, 1000);
    Ref<CXAReadStream> stream(new CXAReadStream(source, 0x100, 0));
    source->Release();
    std::vector<uint8_t> buffer(kSector);
    // Only 1000 of the first sector's 2048 data bytes arrive. The read answers 0 rather than a
    // partial count.
    EXPECT_EQ(stream->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size())), 0u);
    EXPECT_TRUE(stream->HasError());
}

TEST(XAReadStream, ReadExOfMoreThanRemainsReadsNothing) {
    Ref<CXAReadStream> stream = xaOver(pattern(3000), 0x100);
    std::vector<uint8_t> buffer(2 * kSector + 1, 0xEE);
    ASSERT_TRUE(stream->Skip(10));
    // After Skip(10), 4672 - 10 = 4662 bytes remain. Asking for one more fails, and leaves both
    // the position and the buffer as they were.
    EXPECT_FALSE(stream->ReadEx(buffer.data(), static_cast<uint32_t>(2 * kSector - 9)));
    EXPECT_EQ(stream->GetPosition(), 10);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_TRUE(stream->ReadEx(buffer.data(), static_cast<uint32_t>(2 * kSector - 10)));
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_FALSE(stream->ReadEx(buffer.data(), 1));
    // A zero-length ReadEx succeeds even at the end.
    EXPECT_TRUE(stream->ReadEx(buffer.data(), 0));
}

TEST(XAReadStream, SkipPastTheEndOrBackwardsFailsWithoutMoving) {
    Ref<CXAReadStream> stream = xaOver(pattern(3000), 0x100);
    ASSERT_TRUE(stream->Skip(100));
    // 100 + 4573 is one byte past 4672. Neither refused skip moves the position or sets the error.
    EXPECT_FALSE(stream->Skip(2 * kSector - 99));
    EXPECT_FALSE(stream->Skip(-1));
    EXPECT_EQ(stream->GetPosition(), 100);
    EXPECT_FALSE(stream->HasError());
    EXPECT_TRUE(stream->Skip(2 * kSector - 100));
    EXPECT_TRUE(stream->IsEndOfStream());
}

TEST(XAReadStream, ReadsLimitToTheEndOfTheSectors) {
    Ref<CXAReadStream> stream = xaOver(pattern(10), 0x100);
    std::vector<uint8_t> buffer(3 * kSector);
    // 10 bytes make one sector, so a three-sector Read gives only 2336 bytes. The next read gives
    // 0 without error.
    EXPECT_EQ(stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size())), static_cast<uint32_t>(kSector));
    EXPECT_EQ(stream->Read(buffer.data(), 10), 0u);
    EXPECT_FALSE(stream->HasError());
}

// The source of a file is also handed to other readers; the sectors stay
// right when one of them moved it between two reads.
TEST(XAReadStream, DataStaysRightWhenTheSourceWasMovedByAnotherReader) {
    const std::vector<uint8_t> data = pattern(5000);
    vlmx::IReadStream* source = memoryStream(data);
    Ref<CXAReadStream> stream(new CXAReadStream(source, 0x100, 0));
    Ref<CXAReadStream> reference = xaOver(data, 0x100);
    const std::vector<uint8_t> expected = readAll(reference.get(), 1 << 16);

    std::vector<uint8_t> got(expected.size());
    ASSERT_EQ(stream->ReadSome(got.data(), 1000), 1000u);
    // The test moves the shared source between reads, first with Skip and then with Rewind. The XA
    // stream must still produce the reference bytes, so it cannot rely on the source's own
    // position.
    ASSERT_TRUE(source->Skip(3000));
    ASSERT_EQ(stream->ReadSome(got.data() + 1000, 3000), 3000u);
    ASSERT_TRUE(source->Rewind());
    const uint32_t rest = static_cast<uint32_t>(expected.size() - 4000);
    ASSERT_EQ(stream->ReadSome(got.data() + 4000, rest), rest);
    EXPECT_EQ(got, expected);
    // This releases the test's own reference. The XA stream keeps its reference until its Ref
    // goes.
    source->Release();
}

TEST(XAReadStream, AnswersTheStreamIdsWithItself) {
    Ref<CXAReadStream> stream = xaOver(pattern(10), 0x100);
    // Each of these ids answers the stream itself and adds a reference, so Release returns 1, the
    // count the Ref still holds.
    for (int32_t id : {0, 12, 163}) {
        void* out = nullptr;
        ASSERT_TRUE(stream->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, static_cast<vlmx::IReadStream*>(stream.get()));
        EXPECT_EQ(stream->Release(), 1);
    }
    // Refused ids must also clear the out pointer. A null out pointer is refused as well.
    for (int32_t id : {10, 26, -6}) {
        void* out = stream.get();
        EXPECT_FALSE(stream->QueryInterface(id, &out)) << id;
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_FALSE(stream->QueryInterface(12, nullptr));
}

TEST(XAReadStream, HoldsOneReferenceOnItsSource) {
    vlmx::IReadStream* source = memoryStream(pattern(10));
    auto* stream = new CXAReadStream(source, 0x100, 0);
    // memoryStream gives one reference and the XA stream adds one, so this AddRef returns 3. After
    // the stream is released it returns 2, and the two final Releases free it.
    EXPECT_EQ(source->AddRef(), 3);
    source->Release();
    stream->Release();
    EXPECT_EQ(source->AddRef(), 2);
    source->Release();
    source->Release();
}

TEST(XAReadStream, PassesTheEngineDefinedOperationsToTheSource) {
    auto* source = new CFaultyStream(10, 10);
    Ref<CXAReadStream> stream(new CXAReadStream(source, 0x100, 0));
    source->Release();
    // Each call reaches the source exactly once, and the source's result is passed back.
    EXPECT_TRUE(stream->reserved6());
    EXPECT_TRUE(stream->reserved11());
    EXPECT_EQ(source->reserved6Calls, 1);
    EXPECT_EQ(source->reserved11Calls, 1);
}

TEST(XAReadStream, NullSourceIsAnEmptyStreamInError) {
    Ref<CXAReadStream> stream(new CXAReadStream(nullptr, 0x100, 0));
    uint8_t byte = 0;
    EXPECT_EQ(stream->GetLength(), 0);
    EXPECT_TRUE(stream->HasError());
    EXPECT_TRUE(stream->IsEndOfStream());
    EXPECT_EQ(stream->ReadSome(&byte, 1), 0u);
    // With no source, even Skip(0), Rewind and reserved6 fail.
    EXPECT_FALSE(stream->Skip(0));
    EXPECT_FALSE(stream->Rewind());
    EXPECT_FALSE(stream->reserved6());
}

TEST(XAReadStream, SourceOfUnknownLengthGivesNoSectors) {
    auto* source = new CFaultyStream(-1, 100);
    Ref<CXAReadStream> stream(new CXAReadStream(source, 0x100, 0));
    source->Release();
    uint8_t byte = 0;
    // The source's -1 is passed through as the length, yet no byte is read and no skip succeeds.
    EXPECT_EQ(stream->GetLength(), -1);
    EXPECT_EQ(stream->ReadSome(&byte, 1), 0u);
    EXPECT_FALSE(stream->Skip(1));
}

}  // namespace
