/*
 * Checks how CReadStream2ChfStream lets chf::openChunkFile read a container through an engine
 * vlmx::IReadStream. CCountingReadStream serves the bytes and counts the GetPosition, ReadEx and
 * Rewind calls and each Skip amount, so each test can state which engine calls a chunk-file
 * operation costs. The adapter holds a reference on the engine stream for as long as it lives. The
 * engine stream can only go forward or rewind to the start, so a backward seek must cost one
 * Rewind plus a forward Skip, and a forward pass should cost no rewinds. Writes are refused, and a
 * short engine stream is reported as the container's own error type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "chunkFileTestSupport.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CReadStream2ChfStream.h"
#include "peru/chf/chunkId.h"
#include "vlmx/IReadStream.h"

namespace {

using chf::test::Bytes;
using chf::test::Held;
using chf::test::rawChunk;
using chf::test::rawFile;

// An engine read stream over bytes (or over a length alone, for seeks that
// read nothing) that counts the calls the adapter makes.
class CCountingReadStream : public vlmx::IReadStream {
public:
    // Length is taken from the byte count, so GetLength and the end test match the bytes exactly.
    explicit CCountingReadStream(Bytes bytes) : m_bytes(std::move(bytes)), m_length(static_cast<int64_t>(m_bytes.size())) {}
    // No bytes back this length: only seeks, Skip, GetLength and the position calls are used with
    // it.
    explicit CCountingReadStream(int64_t length) : m_length(length) {}
    ~CCountingReadStream() override = default;

    // refCount starts at 1 for the test's own stack object, and Release never deletes, so the
    // tests can read the count the adapter leaves behind.
    int32_t AddRef() override { return ++refCount; }
    int32_t Release() override { return --refCount; }
    // Always answers that no interface is available, after clearing the out pointer.
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    // Forwards to Read, so partial reads are not counted separately.
    uint32_t ReadSome(void* buffer, uint32_t n) override { return Read(buffer, n); }
    // Copies what is left, up to n bytes, and returns 0 at the end: for example, with length 10,
    // position 8 and n 5, it copies 2 bytes.
    uint32_t Read(void* buffer, uint32_t n) override {
        const auto count = static_cast<uint32_t>(std::min<int64_t>(n, m_length - m_position));
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return count;
    }
    // The stream ends once the position reaches the length.
    bool IsEndOfStream() override { return m_position >= m_length; }
    bool HasError() override { return false; }
    // Each call is counted, so a test can check that a seek asked for the position only once.
    int64_t GetPosition() override {
        ++positionCalls;
        return m_position;
    }
    bool reserved6() override { return false; }
    // All-or-nothing: if fewer than n bytes remain, it returns false and leaves the position where
    // it was.
    bool ReadEx(void* buffer, uint32_t n) override {
        ++readCalls;
        if (n > m_length - m_position) return false;
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return true;
    }
    // Every requested amount is recorded, including refused ones. Negative amounts and amounts
    // past the end fail and do not move the position.
    bool Skip(int64_t n) override {
        skips.push_back(n);
        if (n < 0 || n > m_length - m_position) return false;
        m_position += n;
        return true;
    }
    int64_t GetLength() override { return m_length; }
    // Each Rewind is counted and always goes back to byte 0.
    bool Rewind() override {
        ++rewindCalls;
        m_position = 0;
        return true;
    }
    bool reserved11() override { return false; }

    // Clears the call records so that only the calls after the setup are checked. refCount is left
    // unchanged.
    void resetCounts() {
        positionCalls = readCalls = rewindCalls = 0;
        skips.clear();
    }

    int32_t refCount = 1;
    int positionCalls = 0;
    int readCalls = 0;
    int rewindCalls = 0;
    std::vector<int64_t> skips;

private:
    Bytes m_bytes;
    int64_t m_length;
    int64_t m_position = 0;
};

// A container with id "CRV--DIF" and three chunks in order: VERS with an 8-byte body, then SESS,
// then DIFL.
Bytes threeChunks() {
    return rawFile("CRV--DIF", chf::test::concat({rawChunk("VERS", "12345678"), rawChunk("SESS", "session"),
                                                  rawChunk("DIFL", "list")}));
}

// The adapter takes a reference on construction (1 to 2) and gives it back when it is destroyed at
// the end of the inner scope (back to 1).
TEST(ReadStream2ChfStreamTest, HoldsAReferenceOnTheEngineStream) {
    CCountingReadStream engine(threeChunks());
    {
        Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
        EXPECT_EQ(2, engine.refCount);
    }
    EXPECT_EQ(1, engine.refCount);
}

// Opens the VERS and DIFL bodies and passes SESS without opening it. Every move is forward, so the
// adapter must manage with skips and reads alone.
TEST(ReadStream2ChfStreamTest, VisitingChunksInOrderNeverRewinds) {
    CCountingReadStream engine(threeChunks());
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    Held<chf::CChunkFile> file(chf::openChunkFile(stream.get()));
    EXPECT_STREQ("CRV--DIF", file->getId());
    std::vector<std::string> bodies;
    while (file->next()) {
        // SESS's body stays unread, so the next call to next() has to move past it forward.
        if (file->getChunkId() == chf::makeChunkId("SESS")) continue;
        Held<chf::CChunkStream> body(file->openChunkStream());
        bodies.push_back(chf::test::textOf(body.get()));
    }
    EXPECT_EQ((std::vector<std::string>{"12345678", "list"}), bodies);
    EXPECT_EQ(0, engine.rewindCalls);
}

// Reaches the third chunk and then seeks back to the second. The engine stream cannot move
// backward, so this costs exactly one Rewind and then a single Skip from 0.
TEST(ReadStream2ChfStreamTest, GoingBackRewindsOnceAndSkipsForward) {
    CCountingReadStream engine(threeChunks());
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    Held<chf::CChunkFile> file(chf::openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    ASSERT_TRUE(file->next());
    const int64_t second = file->getChunkOffset();
    ASSERT_TRUE(file->next());
    // Only the calls made by the backward seek are counted.
    engine.resetCounts();
    file->seekChunk(second);
    ASSERT_TRUE(file->next());
    EXPECT_EQ(chf::makeChunkId("SESS"), file->getChunkId());
    EXPECT_EQ(1, engine.rewindCalls);
    // The single skip from position 0 is the chunk offset plus 16.
    EXPECT_EQ((std::vector<int64_t>{16 + second}), engine.skips);
}

// A second seek to the position the stream is already at compares against GetPosition and stops
// there. It makes no rewind, skip or read.
TEST(ReadStream2ChfStreamTest, SeekingToTheCurrentPositionOnlyAsksForIt) {
    CCountingReadStream engine(threeChunks());
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    stream->seek(10);
    engine.resetCounts();
    stream->seek(10);
    EXPECT_EQ(1, engine.positionCalls);
    EXPECT_EQ(0, engine.rewindCalls);
    EXPECT_TRUE(engine.skips.empty());
    EXPECT_EQ(0, engine.readCalls);
}

// target is 2^31 + 100 = 2147483748. The adapter splits the skip into one of 2147483647
// (INT32_MAX) and one of 101, which add up to target.
TEST(ReadStream2ChfStreamTest, LongSeeksSkipInSteps) {
    const int64_t target = (int64_t{1} << 31) + 100;
    // The engine length is target + 1, so target is the last valid byte and target + 2 lies past
    // the end.
    CCountingReadStream engine(target + 1);
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    stream->seek(target);
    EXPECT_EQ((std::vector<int64_t>{2147483647, 101}), engine.skips);
    EXPECT_EQ(target, stream->getPosition());
    EXPECT_EQ(target + 1, stream->getSize());
    // Seeks past the engine length, and negative seeks, surface as CChunkFileError.
    EXPECT_THROW(stream->seek(target + 2), chf::CChunkFileError);
    EXPECT_THROW(stream->seek(-1), chf::CChunkFileError);
}

// Adding a chunk and writing to a chunk body both throw, whether the write is at the body's start
// or at its end. The body keeps its size of 8 and its text, and the file still holds exactly three
// chunks.
TEST(ReadStream2ChfStreamTest, WritingFailsAndReachesNothing) {
    const Bytes bytes = threeChunks();
    CCountingReadStream engine(bytes);
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    Held<chf::CChunkFile> file(chf::openChunkFile(stream.get()));
    ASSERT_TRUE(file->next());
    EXPECT_THROW(Held<chf::CChunkIterator>(file->addChunk(chf::makeChunkId("NEW!"), 4)), chf::CChunkFileError);
    {
        Held<chf::CChunkStream> body(file->openChunkStream());
        EXPECT_THROW(body->write("x", 1), chf::CChunkFileError);
        // Moves to the end of the 8-byte body, where a write would append.
        body->seek(8);
        EXPECT_THROW(body->write("x", 1), chf::CChunkFileError);
        EXPECT_EQ(8, body->getSize());
        EXPECT_EQ("12345678", chf::test::textOf(body.get()));
    }
    file->rewind();
    int count = 0;
    while (file->next()) ++count;
    EXPECT_EQ(3, count);
}

// With a cut-short copy of the container, the failure reaches the caller as CChunkFileError rather
// than as an engine-level result.
TEST(ReadStream2ChfStreamTest, AShortEngineStreamGivesTheContainersError) {
    CCountingReadStream engine(chf::test::truncated(threeChunks(), 10));
    Held<CReadStream2ChfStream> stream(new CReadStream2ChfStream(&engine));
    EXPECT_THROW(chf::openChunkFile(stream.get()), chf::CChunkFileError);
}

} // namespace
