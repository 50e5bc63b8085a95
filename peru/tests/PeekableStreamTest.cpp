// CPeekableInStream: the stream contract, peeking ahead and settling back,
// searching ahead, dropping the buffer, and peeks at the edges of the source.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CBufferedIOStream.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/CPeekableInStream.h"
#include "peru/IAbortQuery.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Copies the bytes into a new memory block. An empty vector passes nullptr with size 0.
P<IMemoryBlock> blockOf(const std::vector<uint8_t>& bytes) {
    return createObject<CMemoryBlock>(__FILE__, __LINE__, static_cast<int32_t>(bytes.size()),
                                      bytes.empty() ? nullptr : bytes.data());
}

// Wraps a memory stream over the bytes, so each test reads from a source whose size is known.
P<CPeekableInStream> peekableOver(const std::vector<uint8_t>& bytes) {
    return createObject<CPeekableInStream>(__FILE__, __LINE__, createMemoryIOStream(blockOf(bytes)).get());
}

P<CPeekableInStream> peekableOver(const std::string& text) {
    return peekableOver(std::vector<uint8_t>(text.begin(), text.end()));
}

// Makes room for count bytes, then shrinks to what readSome returned. A short read at the end
// shows up as a shorter string.
std::string readText(IInStream* stream, int32_t count) {
    std::string text(static_cast<size_t>(count), '\0');
    text.resize(static_cast<size_t>(stream->readSome(text.data(), count)));
    return text;
}

// The same as readText, but through peek, so the read position does not move.
std::string peekText(CPeekableInStream* stream, int32_t count) {
    std::string text(static_cast<size_t>(count), '\0');
    text.resize(static_cast<size_t>(stream->peek(text.data(), count)));
    return text;
}

// Input over a memory stream; output into a queue that is read back through
// a peekable stream, peeking before each read.
struct PeekableStreamTraits {
    // The shared contract suite skips its checks for reads after close on this stream.
    static constexpr bool checksClosed = false;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) { return peekableOver(bytes); }
    static P<IOutStream> makeOutput() { return createObject<CBufferedIOStream>(__FILE__, __LINE__); }
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        // The queue stays open: once closed it reports its end at once.
        P<CPeekableInStream> reader = createObject<CPeekableInStream>(__FILE__, __LINE__, cast<IInStream>(stream));
        std::vector<uint8_t> bytes;
        uint8_t chunk[7];
        for (;;) {
            // Every chunk is peeked first, then read. Both must give the same count and bytes,
            // which shows a read returns exactly what was peeked. A count of 0 ends the loop.
            const int32_t peeked = reader->peek(chunk, 7);
            uint8_t again[7];
            const int32_t count = reader->readSome(again, 7);
            EXPECT_EQ(peeked, count);
            if (count == 0) break;
            EXPECT_EQ(std::vector<uint8_t>(chunk, chunk + peeked), std::vector<uint8_t>(again, again + count));
            bytes.insert(bytes.end(), again, again + count);
        }
        return bytes;
    }
};

// Runs the shared stream contract tests against the traits above.
INSTANTIATE_TYPED_TEST_SUITE_P(PeekableInStream, StreamContractTest, PeekableStreamTraits);

class AbortAfter : public CObject, public virtual IAbortQuery {
public:
    explicit AbortAfter(int answersBeforeYes) : m_left(answersBeforeYes) {}
    // Answers no for the first answersBeforeYes calls and yes afterwards. With 1, the first call
    // sees m_left 1 (no) and the second sees 0 (yes). asked counts every call.
    bool isAbortRequested() override { ++asked; return m_left-- <= 0; }
    int asked = 0;

private:
    int m_left;
};

// Each peek continues where the last one stopped, so the peek position reaches 2 while the read
// position stays 0. The read then returns the peeked bytes again.
TEST(PeekableStreamTest, PeeksContinueAndReadsStartFromTheUnpeekedPosition) {
    P<CPeekableInStream> stream = peekableOver(std::string("abc"));
    EXPECT_EQ("a", peekText(stream, 1));
    EXPECT_EQ("b", peekText(stream, 1));
    EXPECT_EQ(2, stream->getPeekPosition());
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_EQ("abc", readText(stream, 3));
    EXPECT_TRUE(stream->isEndOfStream());
}

// resetPeek moves the peek position back to the read position. After reading "a", peeking two
// bytes gives "bc" and a peek position of 1 + 2 = 3.
TEST(PeekableStreamTest, ResetPeekStartsTheLookaheadAgain) {
    P<CPeekableInStream> stream = peekableOver(std::string("abcd"));
    EXPECT_EQ("ab", peekText(stream, 2));
    stream->resetPeek();
    EXPECT_EQ(0, stream->getPeekPosition());
    EXPECT_EQ("abc", peekText(stream, 3));
    stream->resetPeek();
    EXPECT_EQ("a", readText(stream, 1));
    EXPECT_EQ("bc", peekText(stream, 2));
    EXPECT_EQ(3, stream->getPeekPosition());
    EXPECT_EQ(1, stream->getPosition());
    EXPECT_EQ("bcd", readText(stream, 10));
}

// A peek past the end returns what is there, and later peeks return nothing. The stream still is
// not at its end until the bytes have been read.
TEST(PeekableStreamTest, PeekingPastTheEndDeliversWhatThereIs) {
    P<CPeekableInStream> stream = peekableOver(std::string("abc"));
    EXPECT_EQ("abc", peekText(stream, 10));
    EXPECT_EQ("", peekText(stream, 1));
    EXPECT_EQ(3, stream->getPeekPosition());
    EXPECT_FALSE(stream->isEndOfStream());
    EXPECT_EQ("abc", readText(stream, 10));
    EXPECT_TRUE(stream->isEndOfStream());
    EXPECT_EQ("", peekText(stream, 4));
}

// Peeks of the source's size, one less and one more, then reads of each size.
TEST(PeekableStreamTest, PeeksAndReadsAtTheEdgeOfTheSource) {
    // The source holds 16 bytes. Each peek returns min(peekSize, 16), and each read returns
    // min(readSize, 16) whatever was peeked. The end is reported only once all 16 are read, so a
    // read of 15 leaves it false.
    const std::vector<uint8_t> bytes = contractBytes(16);
    for (int32_t peekSize : {15, 16, 17}) {
        for (int32_t readSize : {15, 16, 17}) {
            SCOPED_TRACE(testing::Message() << "peek " << peekSize << " read " << readSize);
            P<CPeekableInStream> stream = peekableOver(bytes);
            std::vector<uint8_t> peeked(static_cast<size_t>(peekSize));
            const int32_t peekedCount = stream->peek(peeked.data(), peekSize);
            EXPECT_EQ(std::min(peekSize, 16), peekedCount);
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + peekedCount),
                      std::vector<uint8_t>(peeked.begin(), peeked.begin() + peekedCount));
            std::vector<uint8_t> got(static_cast<size_t>(readSize));
            EXPECT_EQ(std::min(readSize, 16), stream->readSome(got.data(), readSize));
            EXPECT_EQ(std::min<int64_t>(readSize, 16), stream->getPosition());
            EXPECT_EQ(readSize >= 16, stream->isEndOfStream());
        }
    }
}

TEST(PeekableStreamTest, ReadTakesTheBufferThenTheSource) {
    P<CPeekableInStream> stream = peekableOver(std::string("abcdef"));
    peekText(stream, 2);
    char got[5] = {};
    // The first 2 bytes come from the peek buffer, the other 3 from the source. Only 1 byte is
    // left afterward, so read(2) throws CEndOfStreamError.
    stream->read(got, 5);
    EXPECT_EQ("abcde", std::string(got, 5));
    EXPECT_EQ(5, stream->getPosition());
    EXPECT_THROW(stream->read(got, 2), CEndOfStreamError);
}

// find returns the offset of the first match that lies entirely within lookahead bytes, or -1.
// "bc" at offset 1 ends at byte 3, so lookahead 3 finds it and 2 does not. An empty pattern gives
// 0, and lookahead 0 gives -1. Afterward the position is still 0 and the whole text can be read.
TEST(PeekableStreamTest, FindLooksAheadWithoutConsuming) {
    struct Case {
        const char* text;
        const char* pattern;
        int32_t lookahead;
        int64_t expected;
    };
    const Case cases[] = {
        {"abcabc", "c", 10, 2},  {"abcabc", "x", 10, -1}, {"abcabc", "ca", 6, 2},
        {"abcabc", "bc", 3, 1},  {"abcabc", "bc", 2, -1}, {"abcabc", "abc", 6, 0},
        {"aabcab", "ab", 6, 1},  {"abcab", "abx", 6, -1}, {"abcabc", "c", 0, -1},
        {"abcabc", "", 4, 0},    {"", "a", 4, -1},        {"xxxab", "ab", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern << " / " << c.lookahead);
        P<CPeekableInStream> stream = peekableOver(std::string(c.text));
        const std::string pattern(c.pattern);
        P<IMemoryBlock> block = blockOf(std::vector<uint8_t>(pattern.begin(), pattern.end()));
        EXPECT_EQ(c.expected, stream->find(block, c.lookahead, nullptr));
        EXPECT_EQ(0, stream->getPosition());
        EXPECT_EQ(std::string(c.text), readText(stream, 10));
    }
}

// The search starts at the peek position, and the result is counted from there. After peeking
// "ab", the 'a' at byte 3 is reported as 1. The peek position stays 2, so the next peek gives "c".
TEST(PeekableStreamTest, FindSearchesFromTheLookaheadAndKeepsIt) {
    P<CPeekableInStream> stream = peekableOver(std::string("abcabc"));
    EXPECT_EQ("ab", peekText(stream, 2));
    P<IMemoryBlock> pattern = blockOf({'a'});
    EXPECT_EQ(1, stream->find(pattern, 10, nullptr));
    EXPECT_EQ(2, stream->getPeekPosition());
    EXPECT_EQ("c", peekText(stream, 1));
    EXPECT_EQ("abcabc", readText(stream, 10));
}

// The pattern "ax" in "abababax" fails at the 'a's at 0, 2 and 4 and matches at 6. The query is
// asked after each of the three misses. AbortAfter(1) says yes at the second miss, so find gives
// -1 without consuming anything. A null pattern throws CInvalidArgError.
TEST(PeekableStreamTest, FindAsksTheAbortQueryAfterEachMissedCandidate) {
    P<IMemoryBlock> pattern = blockOf({'a', 'x'});
    {
        P<CPeekableInStream> stream = peekableOver(std::string("abababax"));
        AbortAfter never(100);
        EXPECT_EQ(6, stream->find(pattern, 20, &never));
        EXPECT_EQ(3, never.asked);
    }
    {
        P<CPeekableInStream> stream = peekableOver(std::string("abababax"));
        AbortAfter soon(1);
        EXPECT_EQ(-1, stream->find(pattern, 20, &soon));
        EXPECT_EQ(2, soon.asked);
        EXPECT_EQ(0, stream->getPosition());
    }
    P<CPeekableInStream> stream = peekableOver(std::string("ab"));
    EXPECT_THROW(stream->find(nullptr, 5, nullptr), CInvalidArgError);
}

// Discarding drops the peeked bytes as if they had been read: the position becomes 2 and only "cd"
// is left.
TEST(PeekableStreamTest, DiscardBufferDropsBytesReadAhead) {
    P<CPeekableInStream> stream = peekableOver(std::string("abcd"));
    EXPECT_EQ("ab", peekText(stream, 2));
    stream->discardBuffer();
    EXPECT_EQ(2, stream->getPosition());
    EXPECT_EQ("cd", readText(stream, 4));
}

TEST(PeekableStreamTest, SkipSomeTakesTheBufferThenTheSource) {
    P<CPeekableInStream> stream = peekableOver(std::string("abcd"));
    EXPECT_EQ("ab", peekText(stream, 2));
    // Skips the 2 buffered bytes, then 1 from the source, leaving "d".
    EXPECT_EQ(3, stream->skipSome(3));
    EXPECT_EQ("d", readText(stream, 4));
    P<CPeekableInStream> other = peekableOver(std::string("abcd"));
    peekText(other, 3);
    // After the skip, the lookahead starts again at the new read position 1, so the next peek
    // gives "bc" rather than "d".
    other->skip(1);
    EXPECT_EQ("bc", peekText(other, 2));
    EXPECT_EQ(1, other->skipImmediate(1));
    EXPECT_EQ("cd", readText(other, 4));
    // Only "cd" was left and has been read, so skip(1) throws at the end.
    EXPECT_THROW(other->skip(1), CEndOfStreamError);
}

// Bytes that were peeked but not yet read keep isEndOfStream false until the last one is read.
TEST(PeekableStreamTest, NotAtTheEndWhilePeekedBytesRemain) {
    P<CPeekableInStream> stream = peekableOver(std::string("ab"));
    EXPECT_EQ("ab", peekText(stream, 2));
    EXPECT_FALSE(stream->isEndOfStream());
    EXPECT_EQ("a", readText(stream, 1));
    EXPECT_FALSE(stream->isEndOfStream());
    EXPECT_EQ("b", readText(stream, 1));
    EXPECT_TRUE(stream->isEndOfStream());
}

// Peeks return only the bytes that have arrived, and the second peek continues after "ab". Closing
// the peekable stream closes the queue. The buffered "d" can still be read, and only after that is
// the end reported.
TEST(PeekableStreamTest, AQueueSourceIsPeekedAsBytesArrive) {
    P<CBufferedIOStream> queue = createObject<CBufferedIOStream>(__FILE__, __LINE__);
    P<CPeekableInStream> stream = createObject<CPeekableInStream>(__FILE__, __LINE__, queue.get());
    queue->write("ab", 2);
    EXPECT_EQ("ab", peekText(stream, 4));
    queue->write("cd", 2);
    EXPECT_EQ("cd", peekText(stream, 4));
    EXPECT_EQ("abc", readText(stream, 3));
    stream->close();
    EXPECT_TRUE(queue->isClosed());
    EXPECT_FALSE(stream->isEndOfStream());
    EXPECT_EQ("d", readText(stream, 3));
    EXPECT_TRUE(stream->isEndOfStream());
}

// Size, closed state and URI come from the source. A null source and negative counts throw
// CInvalidArgError.
TEST(PeekableStreamTest, SourcePropertiesPassThrough) {
    P<CPeekableInStream> stream = peekableOver(std::string("abc"));
    EXPECT_EQ(3, stream->getSize());
    EXPECT_FALSE(stream->isClosed());
    EXPECT_FALSE(stream->getURI());
    EXPECT_THROW(createObject<CPeekableInStream>(__FILE__, __LINE__, nullptr), CInvalidArgError);
    uint8_t byte = 0;
    EXPECT_THROW(stream->peek(&byte, -1), CInvalidArgError);
    EXPECT_THROW(stream->readSome(&byte, -1), CInvalidArgError);
}

} // namespace
} // namespace peru::test
