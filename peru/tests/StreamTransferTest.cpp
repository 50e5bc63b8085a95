// The shared bodies of IInStream::copyTo and IOutStream::writeFrom, driven by
// a scripted source whose readSome answers follow a list of counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IAbortQuery.h"
#include "peru/IInStream.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

// Answers readSome with the next scripted count (bytes 'a', 'b', ...); a
// count of 0 means nothing ready, a negative count a failing source. At the
// end of the script the source reports its end.
class CScriptedSource : public CObject, public virtual IInStream {
public:
    // The script is taken by value and moved in, so each source owns its own list of answers.
    explicit CScriptedSource(std::vector<int32_t> script) : m_script(std::move(script)) {}

    // Counts every readSome call, including calls made after the script is used up. The tests
    // compare it with the script length to show that a transfer makes exactly one read per
    // scripted answer.
    int readSomeCalls = 0;

    int64_t getPosition() override { return 0; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    // Reaching this fails the test, because the transfer code under test is expected to pull data
    // only through readSome.
    void read(void*, int32_t) override { ADD_FAILURE() << "read not expected"; }
    int32_t readSome(void* destination, int32_t count) override {
        ++readSomeCalls;
        // Past the script this answers 0 rather than failing; isEndOfStream is already true by
        // then, so a transfer that checks for the end first never gets here.
        if (m_next >= m_script.size()) return 0;
        // std::min clips each answer to the room offered and keeps a negative entry unchanged. The
        // letters continue from the last call: with script {3, 4, 1} the calls give "abc", "defg"
        // and "h".
        const int32_t answer = std::min(count, m_script[m_next++]);
        for (int32_t i = 0; i < answer; ++i)
            static_cast<uint8_t*>(destination)[i] = static_cast<uint8_t>('a' + m_produced++ % 26);
        return answer;
    }
    // Forwarding keeps readImmediate on the same script and the same call count as readSome.
    int32_t readImmediate(void* destination, int32_t count) override {
        return readSome(destination, count);
    }
    void skip(int32_t) override {}
    int32_t skipSome(int32_t) override { return 0; }
    int32_t skipImmediate(int32_t) override { return 0; }
    // The end is reached once every scripted answer has been taken; a 0 answer in the middle does
    // not end the stream.
    bool isEndOfStream() override { return m_next >= m_script.size(); }

private:
    std::vector<int32_t> m_script;
    size_t m_next = 0;
    int32_t m_produced = 0;
};

// Stops after the given number of answers that let the transfer go on.
class CAbortAfter : public CObject, public virtual IAbortQuery {
public:
    explicit CAbortAfter(int allowed) : m_allowed(allowed) {}
    // The post-decrement lets isAbortRequested answer false exactly `allowed` times and true from
    // then on. With 2 the answers are false, false, true, and so on; with 0 the first query
    // already aborts.
    bool isAbortRequested() override { return m_allowed-- <= 0; }

private:
    int m_allowed;
};

std::string contentOf(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    const char* data = reinterpret_cast<const char*>(block->getData());
    // An empty memory stream may have no data pointer, which is read here as an empty string.
    return data ? std::string(data, static_cast<size_t>(block->getSize())) : std::string();
}

P<CScriptedSource> scripted(std::vector<int32_t> script) {
    return createObject<CScriptedSource>(__FILE__, __LINE__, std::move(script));
}

TEST(StreamTransferTest, WriteFromCollectsEveryChunkWithOwnOrGivenBuffer) {
    for (bool ownBuffer : {true, false}) {
        SCOPED_TRACE(ownBuffer ? "own buffer" : "given buffer");
        P<CScriptedSource> source = scripted({3, 4, 1});
        P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
        uint8_t buffer[4];
        // The given buffer holds 4 bytes, which is enough for the largest scripted answer, so
        // "defg" arrives in one piece. Three reads for three answers show that the transfer stops
        // on isEndOfStream and does not issue a fourth read.
        target->writeFrom(source, ownBuffer ? nullptr : buffer, 4);
        EXPECT_EQ("abcdefgh", contentOf(target));
        EXPECT_EQ(3, source->readSomeCalls);
    }
}

TEST(StreamTransferTest, WriteFromASourceAtItsEndNeverReads) {
    P<CScriptedSource> source = scripted({});
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    target->writeFrom(source, nullptr, 16);
    // An empty script is at its end from the start, so the transfer finishes without calling
    // readSome at all.
    EXPECT_EQ(0, source->readSomeCalls);
    EXPECT_EQ(0, target->getSize());
}

TEST(StreamTransferTest, WriteFromWaitsWhileTheSourceHasNothingReady) {
    // The two 0 answers count as "nothing ready", not as the end, so the transfer keeps reading
    // until the 5 bytes arrive.
    P<CScriptedSource> source = scripted({0, 0, 5});
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    target->writeFrom(source, nullptr, 8);
    EXPECT_EQ("abcde", contentOf(target));
    EXPECT_EQ(3, source->readSomeCalls);
}

TEST(StreamTransferTest, NegativeCountsAreReadErrors) {
    {
        P<CScriptedSource> source = scripted({2, -1, 4});
        P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
        try {
            target->writeFrom(source, nullptr, 8);
            FAIL() << "no error";
        } catch (const CException& error) {
            EXPECT_EQ("Input stream read error", contractText(error.getMessage()));
        }
        // The "ab" written before the failing -1 stays in the target; the error does not roll back
        // bytes already transferred.
        EXPECT_EQ("ab", contentOf(target));
    }
    {
        P<CScriptedSource> source = scripted({2, -1, 4});
        P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
        EXPECT_THROW(source->copyTo(target, nullptr, 8), CException);
        EXPECT_EQ("ab", contentOf(target));
    }
}

TEST(StreamTransferTest, AbortQueryStopsBeforeTheNextChunk) {
    struct Case {
        int allowed;
        const char* expected;
    };
    // There are three chunks of 3 bytes with a 3-byte buffer, and the query is asked before each
    // chunk. So `allowed` n lets min(n, 3) chunks through, and 5 gives all nine letters.
    const Case cases[] = {{0, ""}, {1, "abc"}, {2, "abcdef"}, {5, "abcdefghi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        P<CAbortAfter> abortWrite = createObject<CAbortAfter>(__FILE__, __LINE__, c.allowed);
        P<CMemoryIOStream> written = createMemoryIOStream(nullptr);
        written->writeFrom(scripted({3, 3, 3}), nullptr, 3, abortWrite);
        EXPECT_EQ(c.expected, contentOf(written));

        P<CAbortAfter> abortCopy = createObject<CAbortAfter>(__FILE__, __LINE__, c.allowed);
        P<CMemoryIOStream> copied = createMemoryIOStream(nullptr);
        scripted({3, 3, 3})->copyTo(copied, nullptr, 3, abortCopy);
        EXPECT_EQ(c.expected, contentOf(copied));
    }
}

TEST(StreamTransferTest, CopyToMovesTheRestOfAMemoryStream) {
    P<CMemoryIOStream> source = createMemoryIOStream(nullptr);
    const std::vector<uint8_t> bytes = contractBytes(1000);
    source->write(bytes.data(), 1000);
    source->seekFromBegin(10);
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    // Reading started at offset 10 of 1000 bytes, so 990 bytes remain. With a 64-byte buffer they
    // move in several chunks and must arrive in order.
    source->copyTo(target, nullptr, 64);
    EXPECT_TRUE(source->isEndOfStream());
    P<IMemoryBlock> block = target->getMemoryBlock();
    ASSERT_EQ(990, block->getSize());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()),
              std::vector<uint8_t>(block->getData(), block->getData() + 990));
}

TEST(StreamTransferTest, EmptyBuffersAndMissingPartnersAreRefused) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    P<CScriptedSource> source = scripted({1});
    // A buffer size of 0 or -1 and a null partner stream are each refused with CInvalidArgError,
    // from both entry points.
    EXPECT_THROW(stream->writeFrom(source, nullptr, 0), CInvalidArgError);
    EXPECT_THROW(stream->writeFrom(nullptr, nullptr, 8), CInvalidArgError);
    EXPECT_THROW(source->copyTo(stream, nullptr, -1), CInvalidArgError);
    EXPECT_THROW(source->copyTo(nullptr, nullptr, 8), CInvalidArgError);
}

} // namespace
} // namespace peru::test
