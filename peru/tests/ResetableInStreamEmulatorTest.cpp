/*
 * Checks CResetableInStreamEmulator, which gives a forward-only IInStream the ability to go back
 * to markers. While any marker is alive, each byte taken from the source is also written to a
 * recording in a temporary file. resetToMarker moves the position back into that recording, and
 * reads replay it before asking the source again, with new source bytes added to the recording.
 * CSpySource logs every call with its count and caps partial reads at chunkLimit, so tests can
 * assert exactly which source calls each emulator operation makes. The shared stream contract runs
 * twice, once straight through and once fully replayed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "peru/CCastError.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/CResetableInStreamEmulator.h"
#include "peru/CStreamClosedError.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "streamContractTests.h"
#include "environmentTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::test {
namespace {

// A plain input stream over fixed bytes that logs each call it gets. readSome
// delivers at most chunkLimit bytes per call.
class CSpySource : public CObject, public virtual IInStream {
public:
    // One logged source call. The defaulted == lets whole call logs be compared with EXPECT_EQ.
    struct Call {
        std::string method;
        int32_t count;
        bool operator==(const Call&) const = default;
    };

    // The default chunk limit of 2^30 is far above every test size, so partial calls are not
    // capped unless a test asks.
    explicit CSpySource(std::vector<uint8_t> bytes, int32_t chunkLimit = 1 << 30)
        : m_bytes(std::move(bytes)), m_chunkLimit(chunkLimit) {}

    std::vector<Call> calls;

    // The position is the number of bytes taken so far.
    int64_t getPosition() override { return static_cast<int64_t>(m_offset); }
    int64_t getSize() override { return static_cast<int64_t>(m_bytes.size()); }
    bool isClosed() override { return m_closed; }
    void close() override { m_closed = true; }
    P<IURI> getURI() override { return nullptr; }

    // A short read still copies and consumes what was left before it throws, so the caller may
    // already hold those bytes.
    void read(void* destination, int32_t count) override {
        log("read", count);
        const int32_t got = take(static_cast<uint8_t*>(destination), count);
        if (got < count) throw CEndOfStreamError();
    }
    // readSome and readImmediate behave the same here: each returns at most chunkLimit bytes and 0
    // at the end.
    int32_t readSome(void* destination, int32_t count) override {
        log("readSome", count);
        return take(static_cast<uint8_t*>(destination), std::min(count, m_chunkLimit));
    }
    int32_t readImmediate(void* destination, int32_t count) override {
        log("readImmediate", count);
        return take(static_cast<uint8_t*>(destination), std::min(count, m_chunkLimit));
    }
    // Like read, a short skip consumes what remains before it throws.
    void skip(int32_t count) override {
        log("skip", count);
        if (take(nullptr, count) < count) throw CEndOfStreamError();
    }
    int32_t skipSome(int32_t count) override {
        log("skipSome", count);
        return take(nullptr, std::min(count, m_chunkLimit));
    }
    int32_t skipImmediate(int32_t count) override {
        log("skipImmediate", count);
        return take(nullptr, std::min(count, m_chunkLimit));
    }
    bool isEndOfStream() override { return m_offset >= m_bytes.size(); }

private:
    // Checks for close before logging, so calls on a closed source throw CStreamClosedError and
    // are not logged.
    void log(const char* method, int32_t count) {
        if (m_closed) throw CStreamClosedError();
        calls.push_back({method, count});
    }
    // Takes up to count bytes and copies them only when there is a destination, which skips leave
    // out. For example, with 12 bytes, offset 4 and count 20, it takes 8 and the offset becomes
    // 12.
    int32_t take(uint8_t* destination, int32_t count) {
        const size_t left = m_bytes.size() - m_offset;
        const size_t taken = std::min(left, static_cast<size_t>(count));
        if (destination && taken > 0) std::copy_n(m_bytes.begin() + m_offset, taken, destination);
        m_offset += taken;
        return static_cast<int32_t>(taken);
    }

    std::vector<uint8_t> m_bytes;
    size_t m_offset = 0;
    int32_t m_chunkLimit;
    bool m_closed = false;
};

// A marker that no emulator created, used to see how a foreign marker is refused.
class CForeignMarker : public CObject, public virtual IStreamMarker {
public:
    void discard() override {}
};

// Half-open: from is included, to is not.
std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to);
}

// Uses read, so a short stream throws instead of returning fewer bytes.
std::vector<uint8_t> readBytes(IInStream* stream, int32_t count) {
    std::vector<uint8_t> got(static_cast<size_t>(count));
    stream->read(got.data(), count);
    return got;
}

// The emulator has no output side: the output half of the contract runs on a
// memory stream.
struct EmulatorTraitsBase {
    static constexpr bool checksClosed = true;
    // The contract's output half runs on a memory stream.
    static P<IOutStream> makeOutput() { return createMemoryIOStream(nullptr); }
    // A block with no data gives an empty vector rather than a copy from null.
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        P<IMemoryBlock> block = cast<CMemoryIOStream>(stream)->getMemoryBlock();
        const uint8_t* data = block->getData();
        return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
    }
};

// No marker is ever made, so each call goes straight to the source.
struct PassThroughEmulatorTraits : EmulatorTraitsBase {
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        return createObject<CResetableInStreamEmulator>(__FILE__, __LINE__,
                                                        createObject<CSpySource>(__FILE__, __LINE__, bytes));
    }
};

// Every byte comes back from the recording: the source is already at its end.
struct ReplayingEmulatorTraits : EmulatorTraitsBase {
    // A marker at 0 and a skip over every byte record the whole input. The reset to the marker
    // then leaves the source at its end, so the contract reads only replayed bytes.
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        P<CResetableInStreamEmulator> emulator = createObject<CResetableInStreamEmulator>(
            __FILE__, __LINE__, createObject<CSpySource>(__FILE__, __LINE__, bytes));
        P<IStreamMarker> marker = emulator->createMarker();
        emulator->skip(static_cast<int32_t>(bytes.size()));
        emulator->resetToMarker(marker.get());
        // Kept past the emulator; a marker that outlives its emulator does nothing.
        static std::vector<P<IStreamMarker>> keptMarkers;
        // The marker is kept alive because releasing the last marker ends the recording and drops
        // its bytes, as ReleasingMarkersWithoutDiscardStopsTheRecording shows.
        keptMarkers.push_back(marker);
        return emulator;
    }
};

} // namespace

// The same contract suite runs on both traits, under two suite names.
INSTANTIATE_TYPED_TEST_SUITE_P(ResetableInStreamEmulator, StreamContractTest,
                               PassThroughEmulatorTraits);
INSTANTIATE_TYPED_TEST_SUITE_P(ReplayingResetableInStreamEmulator, StreamContractTest,
                               ReplayingEmulatorTraits);

namespace {

class ResetableInStreamEmulatorTest : public ::testing::Test {
protected:
    // Each call replaces the bytes, source and emulator, so one test can loop over fresh setups.
    void make(size_t size, int32_t chunkLimit = 1 << 30) {
        bytes = contractBytes(size);
        source = createObject<CSpySource>(__FILE__, __LINE__, bytes, chunkLimit);
        emulator = createObject<CResetableInStreamEmulator>(__FILE__, __LINE__, source);
    }

    std::vector<uint8_t> bytes;
    P<CSpySource> source;
    P<CResetableInStreamEmulator> emulator;
};

// Without markers, each call reaches the source once with the same count, and nothing is recorded.
// The position is 10 + 20 + 5 + 5 = 40.
TEST_F(ResetableInStreamEmulatorTest, WithoutMarkersReadsPassStraightThrough) {
    make(50);
    EXPECT_EQ(slice(bytes, 0, 10), readBytes(emulator, 10));
    std::vector<uint8_t> got(20);
    EXPECT_EQ(20, emulator->readSome(got.data(), 20));
    emulator->skip(5);
    EXPECT_EQ(5, emulator->skipSome(5));
    const std::vector<CSpySource::Call> expected = {
        {"read", 10}, {"readSome", 20}, {"skip", 5}, {"skipSome", 5}};
    EXPECT_EQ(expected, source->calls);
    EXPECT_FALSE(emulator->isRecording());
    EXPECT_EQ(0, emulator->getRecordedCount());
    EXPECT_EQ(40, emulator->getPosition());
}

// The recording lives in a temporary file of the system's temporary folder
// exactly while a marker exists.
TEST_F(ResetableInStreamEmulatorTest, RecordsIntoATemporaryFileThatGoesWithTheLastMarker) {
    TempFolder temp;
    ScopedEnvironmentVariable tempVariable("TMPDIR", temp.path().string());
    make(5000);
    EXPECT_TRUE(temp.names().empty());
    P<IStreamMarker> first = emulator->createMarker();
    P<IStreamMarker> second = emulator->createMarker();
    EXPECT_FALSE(temp.names().empty());
    EXPECT_EQ(slice(bytes, 0, 4000), readBytes(emulator, 4000));
    emulator->resetToMarker(first);
    EXPECT_EQ(slice(bytes, 0, 5000), readBytes(emulator, 5000));
    first->discard();
    EXPECT_FALSE(temp.names().empty());
    second->discard();
    EXPECT_TRUE(temp.names().empty());
}

// An emulator built on a source that has already skipped 7 bytes counts its position from 7, and
// so do its markers.
TEST_F(ResetableInStreamEmulatorTest, StartsAtTheSourcePosition) {
    make(30);
    source->skip(7);
    emulator = createObject<CResetableInStreamEmulator>(__FILE__, __LINE__, source);
    EXPECT_EQ(7, emulator->getPosition());
    P<IStreamMarker> marker = emulator->createMarker();
    EXPECT_EQ(7, cast<CResetableInStreamEmulator::IMarker>(marker)->getPosition());
    EXPECT_EQ(slice(bytes, 7, 12), readBytes(emulator, 5));
    emulator->resetToMarker(marker);
    EXPECT_EQ(7, emulator->getPosition());
    EXPECT_EQ(slice(bytes, 7, 12), readBytes(emulator, 5));
}

// After the reset, the 10 recorded bytes come back with no source call. Byte 10 then comes from
// the source and is recorded as well, so 11 bytes replay after a second reset.
TEST_F(ResetableInStreamEmulatorTest, ResetReplaysThenContinuesWithTheSourceAndRecordsIt) {
    make(40);
    P<IStreamMarker> marker = emulator->createMarker();
    EXPECT_TRUE(emulator->isRecording());
    EXPECT_EQ(slice(bytes, 0, 10), readBytes(emulator, 10));
    emulator->resetToMarker(marker);
    source->calls.clear();
    EXPECT_EQ(slice(bytes, 0, 10), readBytes(emulator, 10));
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(slice(bytes, 10, 11), readBytes(emulator, 1));
    EXPECT_EQ(11, emulator->getRecordedCount());
    emulator->resetToMarker(marker);
    EXPECT_EQ(slice(bytes, 0, 11), readBytes(emulator, 11));
}

// Six bytes are recorded, and the reset and the skip of 2 stay inside the recording. The read of
// 13 takes 4 replayed bytes and then one read of 9 from the source, which brings the recording to
// 15.
TEST_F(ResetableInStreamEmulatorTest, ReadAcrossTheRecordingEndReplaysThenAppends) {
    make(40);
    P<IStreamMarker> marker = emulator->createMarker();
    emulator->skip(6);
    emulator->resetToMarker(marker);
    emulator->skip(2);
    source->calls.clear();
    EXPECT_EQ(slice(bytes, 2, 15), readBytes(emulator, 13));
    const std::vector<CSpySource::Call> expected = {{"read", 9}};
    EXPECT_EQ(expected, source->calls);
    EXPECT_EQ(15, emulator->getRecordedCount());
    emulator->resetToMarker(marker);
    EXPECT_EQ(slice(bytes, 0, 15), readBytes(emulator, 15));
}

// chunkLimit 3 and a recording of 4 bytes. A request inside the recording (2 or 4) is served from
// the replay alone. A larger request takes the 4 replayed bytes plus one capped source call of 3,
// giving 7. The recording never shrinks below 4.
TEST_F(ResetableInStreamEmulatorTest, PartialReadsTakeTheReplayThenAskTheSourceOnce) {
    struct Case {
        const char* method;
        int32_t asked;
        int32_t expected;  // 4 replayed + up to 3 from the source
    };
    const Case cases[] = {{"readSome", 2, 2},      {"readSome", 10, 7},     {"readImmediate", 10, 7},
                          {"skipSome", 10, 7},     {"skipImmediate", 10, 7}, {"readSome", 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.asked);
        make(40, 3);
        P<IStreamMarker> marker = emulator->createMarker();
        emulator->skip(4);
        emulator->resetToMarker(marker);
        source->calls.clear();
        std::vector<uint8_t> got(static_cast<size_t>(c.asked), 0);
        const std::string method = c.method;
        int32_t result = 0;
        // Only the branch whose name matches runs, and skip methods leave got untouched.
        if (method == "readSome") result = emulator->readSome(got.data(), c.asked);
        if (method == "readImmediate") result = emulator->readImmediate(got.data(), c.asked);
        if (method == "skipSome") result = emulator->skipSome(c.asked);
        if (method == "skipImmediate") result = emulator->skipImmediate(c.asked);
        EXPECT_EQ(c.expected, result);
        if (method.rfind("read", 0) == 0) {
            EXPECT_EQ(slice(bytes, 0, static_cast<size_t>(result)),
                      slice(got, 0, static_cast<size_t>(result)));
        }
        EXPECT_EQ(c.expected, emulator->getPosition());
        EXPECT_EQ(std::max(4, c.expected), emulator->getRecordedCount());
        // What went past is replayable from the marker.
        emulator->resetToMarker(marker);
        // Resetting and reading 7 bytes also pulls any bytes the case had not yet taken from the
        // source.
        EXPECT_EQ(slice(bytes, 0, 7), readBytes(emulator, 7));
    }
}

// Each marker returns to its own position, and the older marker replays across the stretch the
// newer one also covers.
TEST_F(ResetableInStreamEmulatorTest, TwoMarkersReplayFromTheirOwnPositions) {
    make(40);
    P<IStreamMarker> first = emulator->createMarker();
    emulator->skip(10);
    P<IStreamMarker> second = emulator->createMarker();
    emulator->skip(5);
    emulator->resetToMarker(second);
    EXPECT_EQ(10, emulator->getPosition());
    EXPECT_EQ(slice(bytes, 10, 15), readBytes(emulator, 5));
    emulator->resetToMarker(first);
    EXPECT_EQ(slice(bytes, 0, 15), readBytes(emulator, 15));
}

// Tries all 6 orders of discarding markers at 0, 5 and 12, with the stream at 20 (12 + 8). After
// each discard, every remaining marker must still replay from its own position up to 20.
TEST_F(ResetableInStreamEmulatorTest, MarkersDiscardedInEveryOrderKeepTheOthersUsable) {
    const int64_t positions[] = {0, 5, 12};
    int order[] = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        make(60);
        P<IStreamMarker> markers[3];
        for (int i = 0; i < 3; ++i) {
            // Skips the difference from the current position, so the markers land at 0, 5 and 12.
            emulator->skip(static_cast<int32_t>(positions[i] - emulator->getPosition()));
            markers[i] = emulator->createMarker();
        }
        emulator->skip(8);
        for (int step = 0; step < 3; ++step) {
            markers[order[step]]->discard();
            for (int live = 0; live < 3; ++live) {
                // Passes over the markers discarded so far, which are order[0] to order[step].
                if (std::find(order, order + step + 1, live) != order + step + 1) continue;
                emulator->resetToMarker(markers[live]);
                const auto from = static_cast<size_t>(positions[live]);
                EXPECT_EQ(slice(bytes, from, 20), readBytes(emulator, static_cast<int32_t>(20 - from)));
            }
            // A discarded marker is refused.
            EXPECT_THROW(emulator->resetToMarker(markers[order[step]]), CInvalidArgError);
        }
        // Once every marker is discarded the recording stops, and reads go on from the current
        // position.
        EXPECT_FALSE(emulator->isRecording());
        const int64_t position = emulator->getPosition();
        EXPECT_EQ(slice(bytes, static_cast<size_t>(position), static_cast<size_t>(position) + 3),
                  readBytes(emulator, 3));
    } while (std::next_permutation(order, order + 3));
}

// Dropping the first marker while the second lives keeps the recording. Dropping both ends it, and
// the position stays at 3, where the last reset left it.
TEST_F(ResetableInStreamEmulatorTest, ReleasingMarkersWithoutDiscardStopsTheRecording) {
    make(30);
    {
        P<IStreamMarker> first = emulator->createMarker();
        emulator->skip(3);
        P<IStreamMarker> second = emulator->createMarker();
        emulator->skip(3);
        first = nullptr;
        EXPECT_TRUE(emulator->isRecording());
        emulator->resetToMarker(second);
        EXPECT_EQ(3, emulator->getPosition());
    }
    EXPECT_FALSE(emulator->isRecording());
    EXPECT_EQ(0, emulator->getRecordedCount());
    EXPECT_EQ(3, emulator->getPosition());
    // Bytes 3 to 5 went to the recording; they are gone with it.
    EXPECT_EQ(slice(bytes, 6, 9), readBytes(emulator, 3));
}

// Discarding clears the marker's link to the recording. A second discard and the final release
// change nothing, and the other marker still replays from 0.
TEST_F(ResetableInStreamEmulatorTest, DiscardingTwiceAndReleasingDiscardedMarkersDoNothing) {
    make(30);
    P<IStreamMarker> kept = emulator->createMarker();
    P<IStreamMarker> marker = emulator->createMarker();
    marker->discard();
    EXPECT_FALSE(cast<CResetableInStreamEmulator::IMarker>(marker)->getRecordingMarker());
    marker->discard();
    marker = nullptr;
    EXPECT_TRUE(emulator->isRecording());
    emulator->skip(4);
    emulator->resetToMarker(kept);
    EXPECT_EQ(slice(bytes, 0, 4), readBytes(emulator, 4));
}

// A new marker starts a new recording at the current position of 100. Its recorded count covers
// only bytes from 100 on: 20 replayed plus 10 new makes 30.
TEST_F(ResetableInStreamEmulatorTest, NewRecordingStartsWhereTheOldOneStopped) {
    make(200);
    {
        P<IStreamMarker> marker = emulator->createMarker();
        emulator->skip(100);
        marker->discard();
    }
    EXPECT_EQ(100, emulator->getPosition());
    P<IStreamMarker> marker = emulator->createMarker();
    EXPECT_EQ(100, cast<CResetableInStreamEmulator::IMarker>(marker)->getPosition());
    EXPECT_EQ(slice(bytes, 100, 120), readBytes(emulator, 20));
    emulator->resetToMarker(marker);
    EXPECT_EQ(100, emulator->getPosition());
    EXPECT_EQ(slice(bytes, 100, 130), readBytes(emulator, 30));
    EXPECT_EQ(30, emulator->getRecordedCount());
}

// The emulator is not at its end while recorded bytes remain to replay, even when the source is
// exhausted.
TEST_F(ResetableInStreamEmulatorTest, EndOfStreamWaitsForTheReplayableBytes) {
    make(10);
    P<IStreamMarker> marker = emulator->createMarker();
    emulator->skip(10);
    EXPECT_TRUE(emulator->isEndOfStream());
    emulator->resetToMarker(marker);
    EXPECT_TRUE(source->isEndOfStream());
    EXPECT_FALSE(emulator->isEndOfStream());
    emulator->skip(9);
    EXPECT_FALSE(emulator->isEndOfStream());
    EXPECT_EQ(slice(bytes, 9, 10), readBytes(emulator, 1));
    EXPECT_TRUE(emulator->isEndOfStream());
}

// With a recording running, a skip reads the bytes in pieces of at most 1024 so that they can be
// recorded. 1024 + 1024 + 952 = 3000.
TEST_F(ResetableInStreamEmulatorTest, SkipWhileRecordingReadsThroughTheCopyBuffer) {
    make(4000);
    P<IStreamMarker> marker = emulator->createMarker();
    source->calls.clear();
    emulator->skip(3000);
    const std::vector<CSpySource::Call> expected = {{"read", 1024}, {"read", 1024}, {"read", 952}};
    EXPECT_EQ(expected, source->calls);
    EXPECT_EQ(3000, emulator->getRecordedCount());
    emulator->resetToMarker(marker);
    EXPECT_EQ(bytes, [&] {
        std::vector<uint8_t> got = readBytes(emulator, 4000);
        return got;
    }());
}

// A partial skip while recording uses the matching partial source call in 1024-byte pieces. The
// second piece returns only 976 bytes and ends the skip without a third call, for 1024 + 976 =
// 2000.
TEST_F(ResetableInStreamEmulatorTest, PartialSkipsWhileRecordingStopAtAShortChunk) {
    struct Case {
        const char* method;
        const char* sourceMethod;
    };
    const Case cases[] = {{"skipSome", "readSome"}, {"skipImmediate", "readImmediate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        make(2000);
        P<IStreamMarker> marker = emulator->createMarker();
        source->calls.clear();
        const bool some = std::string(c.method) == "skipSome";
        EXPECT_EQ(2000, some ? emulator->skipSome(2500) : emulator->skipImmediate(2500));
        const std::vector<CSpySource::Call> expected = {{c.sourceMethod, 1024},
                                                        {c.sourceMethod, 1024}};
        EXPECT_EQ(expected, source->calls);
        EXPECT_EQ(2000, emulator->getRecordedCount());
        emulator->resetToMarker(marker);
        EXPECT_EQ(bytes, readBytes(emulator, 2000));
    }
}

// The source has 8 of the 20 requested bytes. They are kept and recorded before the end-of-stream
// error, so all 12 bytes replay.
TEST_F(ResetableInStreamEmulatorTest, SourceEndingDuringARecordedReadKeepsWhatItDelivered) {
    make(12);
    P<IStreamMarker> marker = emulator->createMarker();
    emulator->skip(4);
    std::vector<uint8_t> got(20);
    EXPECT_THROW(emulator->read(got.data(), 20), CEndOfStreamError);
    EXPECT_EQ(12, emulator->getPosition());
    EXPECT_EQ(12, emulator->getRecordedCount());
    emulator->resetToMarker(marker);
    EXPECT_EQ(bytes, readBytes(emulator, 12));
    EXPECT_THROW(emulator->skip(1), CEndOfStreamError);
}

// A null marker and a marker from another emulator throw CInvalidArgError, in both directions. A
// marker of another class throws CCastError naming both types. A refused reset leaves the other
// emulator's position at 5.
TEST_F(ResetableInStreamEmulatorTest, RefusesMarkersItCannotReplay) {
    make(20);
    P<IStreamMarker> marker = emulator->createMarker();
    EXPECT_THROW(emulator->resetToMarker(nullptr), CInvalidArgError);

    P<IStreamMarker> foreign = createObject<CForeignMarker>(__FILE__, __LINE__);
    try {
        emulator->resetToMarker(foreign);
        FAIL() << "a foreign marker was accepted";
    } catch (const CCastError& error) {
        const std::string message = contractText(error.getMessage());
        EXPECT_NE(std::string::npos, message.find("CForeignMarker")) << message;
        EXPECT_NE(std::string::npos, message.find("IMarker")) << message;
    }

    P<CResetableInStreamEmulator> other = createObject<CResetableInStreamEmulator>(
        __FILE__, __LINE__, createObject<CSpySource>(__FILE__, __LINE__, bytes));
    P<IStreamMarker> otherMarker = other->createMarker();
    other->skip(5);
    EXPECT_THROW(emulator->resetToMarker(otherMarker), CInvalidArgError);
    EXPECT_THROW(other->resetToMarker(marker), CInvalidArgError);
    EXPECT_EQ(5, other->getPosition());
}

// Once the emulator is gone, its markers no longer link to a recording, and discarding or
// releasing them does nothing.
TEST_F(ResetableInStreamEmulatorTest, MarkersOutlivingTheEmulatorDoNothing) {
    make(20);
    P<IStreamMarker> first = emulator->createMarker();
    P<IStreamMarker> second = emulator->createMarker();
    emulator->skip(5);
    emulator = nullptr;
    EXPECT_FALSE(cast<CResetableInStreamEmulator::IMarker>(first)->getRecordingMarker());
    first->discard();
    first = nullptr;
    second = nullptr;
}

// close closes the source and drops the recording. Later resets, new markers and reads all throw
// CStreamClosedError.
TEST_F(ResetableInStreamEmulatorTest, CloseClosesTheSourceAndDropsTheRecording) {
    make(20);
    P<IStreamMarker> marker = emulator->createMarker();
    emulator->skip(5);
    emulator->close();
    EXPECT_TRUE(source->isClosed());
    EXPECT_TRUE(emulator->isClosed());
    EXPECT_FALSE(emulator->isRecording());
    EXPECT_THROW(emulator->resetToMarker(marker), CStreamClosedError);
    EXPECT_THROW(emulator->createMarker(), CStreamClosedError);
    uint8_t byte = 0;
    EXPECT_THROW(emulator->read(&byte, 1), CStreamClosedError);
    marker = nullptr;
}

// The size comes from the source. Every negative count, and a null source, throws
// CInvalidArgError, and the position stays at 0 because nothing was consumed.
TEST_F(ResetableInStreamEmulatorTest, ForwardsSizeAndRefusesNegativeCounts) {
    make(20);
    EXPECT_EQ(20, emulator->getSize());
    EXPECT_FALSE(emulator->getURI());
    uint8_t byte = 0;
    EXPECT_THROW(emulator->read(&byte, -1), CInvalidArgError);
    EXPECT_THROW(emulator->readSome(&byte, -1), CInvalidArgError);
    EXPECT_THROW(emulator->readImmediate(&byte, -1), CInvalidArgError);
    EXPECT_THROW(emulator->skip(-1), CInvalidArgError);
    EXPECT_THROW(emulator->skipSome(-1), CInvalidArgError);
    EXPECT_THROW(emulator->skipImmediate(-1), CInvalidArgError);
    EXPECT_THROW(CResetableInStreamEmulator(nullptr), CInvalidArgError);
    EXPECT_EQ(0, emulator->getPosition());
}

// copyTo writes the 20 replayed bytes and then the remaining 30 from the source, so the target
// holds all 50 in order.
TEST_F(ResetableInStreamEmulatorTest, CopyToDeliversReplayAndSourceBytes) {
    make(50);
    P<IStreamMarker> marker = emulator->createMarker();
    emulator->skip(20);
    emulator->resetToMarker(marker);
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    emulator->copyTo(target, nullptr, 7);
    EXPECT_EQ(bytes, EmulatorTraitsBase::writtenBytes(target));
}

} // namespace
} // namespace peru::test
