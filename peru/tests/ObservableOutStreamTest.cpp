/*
 * Tests CObservableOutStream, which forwards writes to a target IOutStream and tells each listener
 * the count written, in the order the listeners were added. The shared StreamContractTest suite
 * runs on it through traits with a memory-stream target. The remaining tests cover listener order,
 * removal during a notification, how a false answer stops the stream's own writeFrom but not plain
 * writes or writeFrom called through IOutStream, listeners held only by raw pointer, and errors
 * for bad arguments or a missing target. CLogListener appends "name:count" entries to the
 * fixture's shared log, so expected sequences compare as string vectors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/CObservableOutStream.h"
#include "peru/createObject.h"
#include "streamContractTests.h"

namespace peru::test {
namespace {

std::vector<uint8_t> bytesOf(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    const uint8_t* data = block->getData();
    // An empty block may have no data pointer, which yields an empty vector.
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

P<CMemoryIOStream> memoryStreamOf(const std::vector<uint8_t>& bytes) {
    P<CMemoryIOStream> stream = createMemoryIOStream(nullptr);
    // The rewind to 0 lets readers start at the first byte; empty input skips the write.
    if (!bytes.empty()) stream->write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->seekFromBegin(0);
    return stream;
}

// The observable stream has no input side: the input half of the contract
// runs on a memory stream.
struct ObservableOutStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) { return memoryStreamOf(bytes); }
    // Each call replaces the static target, so writtenBytes ignores its argument and reads
    // whatever target the latest makeOutput created.
    static P<IOutStream> makeOutput() {
        target() = createMemoryIOStream(nullptr);
        return createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>(target()));
    }
    static std::vector<uint8_t> writtenBytes(IOutStream*) { return bytesOf(target()); }
    static P<CMemoryIOStream>& target() {
        // The function-local static keeps the latest target alive between makeOutput and
        // writtenBytes.
        static P<CMemoryIOStream> lastTarget;
        return lastTarget;
    }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(ObservableOutStream, StreamContractTest, ObservableOutStreamTraits);

namespace {

// Logs its name and each count into a shared log; answers as told, and may
// remove a listener (itself or another) from the stream when called.
class CLogListener : public CObject, public virtual IOutStreamListener {
public:
    CLogListener(std::vector<std::string>* log, std::string name, bool answer = true)
        : m_log(log), m_name(std::move(name)), m_answer(answer) {}
    ~CLogListener() override {
        if (destroyed) *destroyed = true;
    }

    // The entry is logged before any removal, so a listener that removes itself still appears for
    // the current write.
    bool onWrite(int32_t count) override {
        m_log->push_back(m_name + ":" + std::to_string(count));
        if (removeFrom) removeFrom->removeListener(toRemove ? toRemove : this);
        return m_answer;
    }

    IObservableOutStream* removeFrom = nullptr;
    IOutStreamListener* toRemove = nullptr;
    bool* destroyed = nullptr;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_answer;
};

// A target that takes at most three bytes per writeSome.
class CSlowTarget : public CMemoryIOStream {
public:
    int32_t writeSome(const void* source, int32_t count) override {
        // Caps each call at three bytes, so writeSome on the wrapping stream shows a partial count
        // passed through.
        return CMemoryIOStream::writeSome(source, count < 3 ? count : 3);
    }
};

class CFailingSource : public CMemoryIOStream {
public:
    // Reading always fails while the stream never reports its end, which forces writeFrom into its
    // read-error path.
    int32_t readSome(void*, int32_t) override { return -1; }
    bool isEndOfStream() override { return false; }
};

class ObservableOutStreamTest : public ::testing::Test {
protected:
    // target is declared before stream, so it is already built when the stream is created with it.
    ObservableOutStreamTest()
        : target(createMemoryIOStream(nullptr)),
          stream(createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>(target))) {}

    P<CLogListener> listener(const std::string& name, bool answer = true) {
        P<CLogListener> made = createObject<CLogListener>(__FILE__, __LINE__, &log, name, answer);
        // Passing a P means the stream holds its own reference to the listener.
        stream->addListener(P<IOutStreamListener>(made));
        return made;
    }

    std::vector<std::string> log;
    P<CMemoryIOStream> target;
    P<CObservableOutStream> stream;
};

TEST_F(ObservableOutStreamTest, ListenersHearEveryWriteInTheOrderTheyWereAdded) {
    P<CLogListener> first = listener("a");
    P<CLogListener> second = listener("b", false);
    P<CLogListener> third = listener("c");
    const std::vector<uint8_t> bytes = contractBytes(10);
    stream->write(bytes.data(), 4);
    // b answers false, yet both write and writeSome still deliver every byte and notify c.
    EXPECT_EQ(6, stream->writeSome(bytes.data() + 4, 6));
    const std::vector<std::string> expected = {"a:4", "b:4", "c:4", "a:6", "b:6", "c:6"};
    EXPECT_EQ(expected, log);
    // The refusal of b changes nothing for plain writes.
    EXPECT_EQ(bytes, bytesOf(target));
}

TEST_F(ObservableOutStreamTest, ListenersRemovingThemselvesOrOthersDuringAWrite) {
    struct Case {
        const char* name;
        int remover;     // which listener removes
        int removed;     // which one it removes
        std::vector<std::string> firstWrite;
        std::vector<std::string> secondWrite;
    };
    // In the case where the first listener removes the last, a removes c during write 1, so c is
    // skipped at once. When the last removes the first, a was already told, so only write 2 loses
    // it. A listener removing itself leaves the later listeners notified in that write.
    const Case cases[] = {
        {"first removes itself", 0, 0, {"a:1", "b:1", "c:1"}, {"b:2", "c:2"}},
        {"middle removes itself", 1, 1, {"a:1", "b:1", "c:1"}, {"a:2", "c:2"}},
        {"last removes itself", 2, 2, {"a:1", "b:1", "c:1"}, {"a:2", "b:2"}},
        {"first removes the last", 0, 2, {"a:1", "b:1"}, {"a:2", "b:2"}},
        {"last removes the first", 2, 0, {"a:1", "b:1", "c:1"}, {"b:2", "c:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        target = createMemoryIOStream(nullptr);
        stream = createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>(target));
        P<CLogListener> listeners[] = {listener("a"), listener("b"), listener("c")};
        listeners[c.remover]->removeFrom = stream;
        listeners[c.remover]->toRemove = listeners[c.removed];
        const uint8_t bytes[2] = {1, 2};
        stream->write(bytes, 1);
        EXPECT_EQ(c.firstWrite, log);
        listeners[c.remover]->removeFrom = nullptr;
        log.clear();
        stream->write(bytes, 2);
        EXPECT_EQ(c.secondWrite, log);
        // Listener removal never affects the data: 1 + 2 = 3 bytes reach the target.
        EXPECT_EQ(3u, bytesOf(target).size());
    }
}

TEST_F(ObservableOutStreamTest, WithoutListenersWritesBehaveLikeTheTarget) {
    P<CSlowTarget> slow = createObject<CSlowTarget>(__FILE__, __LINE__);
    stream = createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>(slow));
    const std::vector<uint8_t> bytes = contractBytes(8);
    // With no listeners writeSome returns the target's partial count of 3.
    EXPECT_EQ(3, stream->writeSome(bytes.data(), 8));
    // write loops until all five remaining bytes are taken, so the target ends with all 8.
    stream->write(bytes.data() + 3, 5);
    stream->flush();
    EXPECT_EQ(bytes, bytesOf(slow));
    EXPECT_EQ(8, stream->getPosition());
    EXPECT_EQ(8, stream->getSize());
    EXPECT_FALSE(stream->getURI());
    EXPECT_FALSE(stream->isClosed());
    // close passes through to the target.
    stream->close();
    EXPECT_TRUE(slow->isClosed());
}

TEST_F(ObservableOutStreamTest, OwnWriteFromStopsBeforeTheRefusedPiece) {
    struct Case {
        const char* name;
        int refuseAt;          // call of b that answers false; 0 = never
        size_t expectedBytes;  // bytes that reach the target
    };
    // With a 4-byte buffer the 10 source bytes go in pieces 4, 4, 2. A refusal on call 1 leaves 0
    // bytes and one on call 3 leaves 8, so each piece is offered to listeners before it reaches
    // the target.
    const Case cases[] = {{"never", 0, 10}, {"first piece", 1, 0}, {"third piece", 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        target = createMemoryIOStream(nullptr);
        stream = createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>(target));
        listener("a");
        // b refuses on its refuseAt-th call; c never hears about that piece.
        class CCountingRefuser : public CLogListener {
        public:
            CCountingRefuser(std::vector<std::string>* log, int refuseAt)
                : CLogListener(log, "b"), m_refuseAt(refuseAt) {}
            // Calls are counted from 1, so refuseAt 0 never matches and b never refuses.
            bool onWrite(int32_t count) override {
                CLogListener::onWrite(count);
                return ++m_calls != m_refuseAt;
            }

        private:
            int m_refuseAt;
            int m_calls = 0;
        };
        stream->addListener(P<IOutStreamListener>(
            createObject<CCountingRefuser>(__FILE__, __LINE__, &log, c.refuseAt)));
        listener("c");
        const std::vector<uint8_t> bytes = contractBytes(10);
        P<CMemoryIOStream> source = memoryStreamOf(bytes);
        stream->writeFrom(source.get(), nullptr, 4);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.expectedBytes),
                  bytesOf(target));
        if (c.refuseAt == 3) {
            const std::vector<std::string> expected = {"a:4", "b:4", "c:4", "a:4", "b:4",
                                                       "c:4", "a:2", "b:2"};
            EXPECT_EQ(expected, log);
        }
    }
}

TEST_F(ObservableOutStreamTest, OwnWriteFromUsesTheGivenBufferAndSkipsAnEndedSource) {
    listener("a");
    const std::vector<uint8_t> bytes = contractBytes(5);
    P<CMemoryIOStream> source = memoryStreamOf(bytes);
    uint8_t buffer[8] = {};
    // The source has 5 bytes and the buffer holds 8, so one piece copies through the caller's
    // buffer, whose first 5 bytes end up holding the data.
    stream->writeFrom(source.get(), buffer, 8);
    EXPECT_EQ(bytes, bytesOf(target));
    EXPECT_EQ(std::vector<uint8_t>(bytes), std::vector<uint8_t>(buffer, buffer + 5));
    log.clear();
    // The source is now at its end, so nothing is read and no listener is called.
    stream->writeFrom(source.get(), nullptr, 8);
    EXPECT_TRUE(log.empty());
}

TEST_F(ObservableOutStreamTest, CommonWriteFromShowsEveryPieceAndCannotBeStopped) {
    listener("a", false);
    const std::vector<uint8_t> bytes = contractBytes(9);
    P<CMemoryIOStream> source = memoryStreamOf(bytes);
    IOutStream* plain = stream.get();
    // Called through the IOutStream interface, writeFrom reports every piece (4, 4, 1) and writes
    // all 9 bytes despite a's false answer.
    plain->writeFrom(source.get(), nullptr, 4);
    const std::vector<std::string> expected = {"a:4", "a:4", "a:1"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(bytes, bytesOf(target));
}

TEST_F(ObservableOutStreamTest, ListenersWithoutAReferenceAreNotKeptAlive) {
    bool destroyed = false;
    {
        P<CLogListener> weak = createObject<CLogListener>(__FILE__, __LINE__, &log, "w");
        weak->destroyed = &destroyed;
        // Given a raw pointer, the stream keeps no reference: once removed and out of scope the
        // listener is destroyed.
        stream->addListener(weak.get());
        const uint8_t byte = 1;
        stream->write(&byte, 1);
        stream->removeListener(weak.get());
    }
    EXPECT_TRUE(destroyed);
    const std::vector<std::string> expected = {"w:1"};
    EXPECT_EQ(expected, log);

    bool strongDestroyed = false;
    {
        P<CLogListener> strong = createObject<CLogListener>(__FILE__, __LINE__, &log, "s");
        strong->destroyed = &strongDestroyed;
        // Given a P, the stream keeps the listener alive until the stream itself is dropped.
        stream->addListener(P<IOutStreamListener>(strong));
    }
    EXPECT_FALSE(strongDestroyed);
    stream = nullptr;
    EXPECT_TRUE(strongDestroyed);
}

TEST_F(ObservableOutStreamTest, RefusesBadArgumentsAndAMissingTarget) {
    P<CMemoryIOStream> source = memoryStreamOf(contractBytes(3));
    // A null source, or a buffer size of zero or less, is rejected with CInvalidArgError.
    EXPECT_THROW(stream->writeFrom(nullptr, nullptr, 4), CInvalidArgError);
    EXPECT_THROW(stream->writeFrom(source.get(), nullptr, 0), CInvalidArgError);
    EXPECT_THROW(stream->writeFrom(source.get(), nullptr, -1), CInvalidArgError);

    P<CFailingSource> failing = createObject<CFailingSource>(__FILE__, __LINE__);
    listener("a");
    try {
        stream->writeFrom(failing.get(), nullptr, 4);
        FAIL() << "a failing source was not reported";
    } catch (const CException& error) {
        // A failed read is reported with this message before any listener hears of a piece.
        EXPECT_EQ("Input stream read error", contractText(error.getMessage()));
    }
    EXPECT_TRUE(log.empty());

    // A stream built with a null target throws CInvalidObjectStateError on write, getPosition and
    // writeFrom.
    P<CObservableOutStream> empty =
        createObject<CObservableOutStream>(__FILE__, __LINE__, P<IOutStream>());
    const uint8_t byte = 1;
    EXPECT_THROW(empty->write(&byte, 1), CInvalidObjectStateError);
    EXPECT_THROW(empty->getPosition(), CInvalidObjectStateError);
    EXPECT_THROW(empty->writeFrom(source.get(), nullptr, 4), CInvalidObjectStateError);
}

} // namespace
} // namespace peru::test
