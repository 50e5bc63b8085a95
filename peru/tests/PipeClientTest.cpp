/*
 * Checks pipe clients from the fixture's manager: failed connects, reads that keep or cross
 * message boundaries, what happens when the peer closes or is released, the stream views, and the
 * attachment. connectedPair gives a server, a client and the accepted end. Tests write on one end,
 * often from a helper thread, and read on the other. eventually polls until a condition holds, so
 * checks do not race the delivery. Errors are identified by their message text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "peru/CFinishedError.h"
#include "pipeTestSupport.h"

namespace peru::test {
namespace {

using PipeClientTest = PipeTest;

// Makes count consecutive byte values from first, wrapping at 256 because the element type is
// uint8_t.
std::vector<uint8_t> bytes(size_t count, uint8_t first = 1) {
    std::vector<uint8_t> result(count);
    std::iota(result.begin(), result.end(), first);
    return result;
}

TEST_F(PipeClientTest, ConnectFailsAtOnceWithoutServerOrWithAnUnusableName) {
    // A name nobody serves, the empty name, a slash, "..", null and a 200-character name all fail
    // without throwing, and leave the client without streams.
    for (const String& name : {String("nobody-serves-this"), String(""), String("a/b"), String(".."),
                               String(null), String(std::string(200, 'x').c_str())}) {
        P<IPipeClient> client = manager()->createClient(name);
        EXPECT_FALSE(client->connect());
        EXPECT_FALSE(client->isConnected());
        EXPECT_FALSE(client->getInStream());
        EXPECT_FALSE(client->getOutStream());
    }
}

// Each operation on a client that never connected throws a CException with the same message.
TEST_F(PipeClientTest, OperationsWithoutHandleThrowInvalidPipeHandle) {
    P<IPipeClient> client = manager()->createClient("unconnected");
    uint8_t buffer[4] = {};
    const std::vector<std::function<void()>> operations = {
        [&]() { client->read(buffer, 4); },
        [&]() { client->write(buffer, 4); },
        [&]() { client->writeByte(1); },
        [&]() { client->getAvailable(); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const CException& error) {
            EXPECT_EQ("Invalid pipe handle", messageOf(error));
        }
    }
}

TEST_F(PipeClientTest, ReadsKeepMessageBoundariesAndCollectAcrossThem) {
    struct Case {
        std::vector<int> messages;  // sizes written by the peer, in order
        std::vector<int> reads;     // sizes read, in order
        std::vector<int> available; // getAvailable before each read
    };
    // getAvailable reports what is left of the current message only. For {4, 6} it shows 4, yet
    // one read of 10 collects across both. A 200000-byte write arrives in pieces, the first
    // showing 65536.
    const std::vector<Case> cases = {
        {{10}, {4, 6}, {10, 6}},       // part of a message, rest reported and read next
        {{4, 6}, {10}, {4}},           // one read spans two messages
        {{3, 3, 3}, {2, 5, 2}, {3, 1, 2}},
        {{200000}, {200000}, {65536}}, // a long write arrives as several messages
    };
    for (const Case& c : cases) {
        Pair pair = connectedPair();
        std::vector<uint8_t> sent;
        std::vector<std::vector<uint8_t>> messages;
        for (int size : c.messages) {
            // Each message starts its counting where the previous one stopped, so the bytes sent
            // form one sequence. sent == received then also catches reordering.
            messages.push_back(bytes(static_cast<size_t>(size), static_cast<uint8_t>(sent.size())));
            sent.insert(sent.end(), messages.back().begin(), messages.back().end());
        }
        std::thread writer([&]() {
            for (const auto& message : messages)
                EXPECT_TRUE(pair.client->write(message.data(), static_cast<int32_t>(message.size())));
        });
        // Waits for the first message before checking the available counts, so the first check
        // does not run ahead of the writer.
        EXPECT_TRUE(eventually([&]() { return pair.accepted->getAvailable() > 0; }));
        std::vector<uint8_t> received;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            if (i < c.available.size()) {
                EXPECT_EQ(c.available[i], pair.accepted->getAvailable());
            }
            std::vector<uint8_t> part(static_cast<size_t>(c.reads[i]));
            EXPECT_TRUE(pair.accepted->read(part.data(), c.reads[i]));
            received.insert(received.end(), part.begin(), part.end());
        }
        writer.join();
        EXPECT_EQ(sent, received);
        EXPECT_EQ(0, pair.accepted->getAvailable());
    }
}

TEST_F(PipeClientTest, ReadWaitsForTheSecondMessage) {
    Pair pair = connectedPair();
    std::vector<uint8_t> first = bytes(4), second = bytes(6, 5);
    ASSERT_TRUE(pair.client->write(first.data(), 4));
    std::thread writer([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pair.client->write(second.data(), 6);
    });
    std::vector<uint8_t> received(10);
    // The read of 10 blocks after the first 4 bytes until the writer sends the rest 50 ms later.
    EXPECT_TRUE(pair.accepted->read(received.data(), 10));
    writer.join();
    EXPECT_EQ(bytes(10), received);
}

TEST_F(PipeClientTest, PeerClosingDuringABlockedReadEndsItWithPipeWasClosed) {
    Pair pair = connectedPair();
    std::thread closer([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pair.client->close();
    });
    uint8_t buffer[8];
    try {
        // The peer closes while this read waits, ending it with CFinishedError "Pipe was closed".
        pair.accepted->read(buffer, 8);
        ADD_FAILURE() << "no exception";
    } catch (const CFinishedError& error) {
        EXPECT_EQ("Pipe was closed", messageOf(error));
    }
    closer.join();
}

TEST_F(PipeClientTest, PeerGoneBeforeTheReadFailsTheProbe) {
    Pair pair = connectedPair();
    // Releasing the client before the read makes the read fail with "Invalid pipe handle" rather
    // than CFinishedError.
    pair.client = nullptr;
    uint8_t buffer[1];
    try {
        pair.accepted->read(buffer, 1);
        ADD_FAILURE() << "no exception";
    } catch (const CFinishedError&) {
        ADD_FAILURE() << "expected the probe to fail";
    } catch (const CException& error) {
        EXPECT_EQ("Invalid pipe handle", messageOf(error));
    }
}

TEST_F(PipeClientTest, MessagesSentBeforeThePeerLeftCanStillBeRead) {
    Pair pair = connectedPair();
    std::vector<uint8_t> message = bytes(5);
    ASSERT_TRUE(pair.client->write(message.data(), 5));
    // The message sent before the close can still be read in full. Afterward the accepted end
    // reports not connected.
    pair.client->close();
    std::vector<uint8_t> received(5);
    EXPECT_TRUE(pair.accepted->read(received.data(), 5));
    EXPECT_EQ(message, received);
    EXPECT_FALSE(pair.accepted->isConnected());
}

TEST_F(PipeClientTest, VanishedPeerLeavesTheClientUnconnected) {
    Pair pair = connectedPair();
    EXPECT_TRUE(pair.accepted->isConnected());
    EXPECT_TRUE(pair.accepted->getInStream());
    // Releasing the peer leaves the accepted end unconnected and without streams, and writeByte
    // then throws.
    pair.client = nullptr;
    EXPECT_FALSE(pair.accepted->isConnected());
    EXPECT_FALSE(pair.accepted->getInStream());
    EXPECT_FALSE(pair.accepted->getOutStream());
    uint8_t byte = 1;
    EXPECT_THROW(pair.accepted->writeByte(byte), CException);
}

TEST_F(PipeClientTest, WritingToAVanishedPeerThrowsWithoutKillingTheProcess) {
    Pair pair = connectedPair();
    pair.client = nullptr;
    std::vector<uint8_t> message = bytes(3);
    try {
        // A write to the released peer throws a CException with this message. After it, writeByte
        // returns false instead of throwing.
        pair.accepted->write(message.data(), 3);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ("Error write data to pipe", messageOf(error));
    }
    EXPECT_FALSE(pair.accepted->writeByte(7));
}

TEST_F(PipeClientTest, StreamsCarryBytesAndReadSomeNeverWaits) {
    Pair pair = connectedPair();
    P<IPipeInStream> in = pair.accepted->getInStream();
    P<IPipeOutStream> out = pair.client->getOutStream();
    uint8_t buffer[16];
    // readSome and readImmediate return 0 at once when nothing is waiting. After 10 bytes arrive,
    // reading 4 leaves 6 available. Position and size are -1. Closing the in stream disconnects
    // the accepted end.
    EXPECT_EQ(0, in->readSome(buffer, 16));
    EXPECT_EQ(0, in->readImmediate(buffer, 16));
    std::vector<uint8_t> message = bytes(10);
    EXPECT_EQ(10, out->writeSome(message.data(), 10));
    ASSERT_TRUE(eventually([&]() { return in->getAvailable() == 10; }));
    EXPECT_EQ(4, in->readSome(buffer, 4));
    EXPECT_EQ(6, in->getAvailable());
    EXPECT_EQ(6, in->readImmediate(buffer + 4, 16));
    EXPECT_EQ(message, std::vector<uint8_t>(buffer, buffer + 10));
    EXPECT_EQ(-1, in->getPosition());
    EXPECT_EQ(-1, out->getSize());
    EXPECT_FALSE(in->isEndOfStream());
    EXPECT_FALSE(in->isClosed());
    EXPECT_FALSE(in->getURI());
    in->close();
    EXPECT_FALSE(pair.accepted->isConnected());
    EXPECT_TRUE(in->isClosed());
}

TEST_F(PipeClientTest, StreamsOutlivingTheirClientActClosed) {
    Pair pair = connectedPair();
    P<IPipeInStream> in = pair.accepted->getInStream();
    P<IPipeOutStream> out = pair.accepted->getOutStream();
    // With the accepted end and the server released, the streams report closed and throw on use:
    // they do not keep their client alive.
    pair.accepted = nullptr;
    pair.server = nullptr;
    EXPECT_TRUE(in->isClosed());
    EXPECT_TRUE(out->isClosed());
    uint8_t buffer[2] = {};
    EXPECT_THROW(in->read(buffer, 2), CException);
    EXPECT_THROW(out->write(buffer, 2), CException);
}

TEST_F(PipeClientTest, AttachmentIsKeptAndReplaced) {
    Pair pair = connectedPair();
    EXPECT_FALSE(pair.accepted->getAttachment());
    P<IBase> first = manager()->createClient("x");
    // The attachment takes any IBase. A later set replaces it, and nullptr clears it.
    pair.accepted->setAttachment(first);
    EXPECT_EQ(first.get(), pair.accepted->getAttachment().get());
    pair.accepted->setAttachment(nullptr);
    EXPECT_FALSE(pair.accepted->getAttachment());
}

} // namespace
} // namespace peru::test
