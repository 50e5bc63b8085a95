/*
 * Tests IPipeServer objects made by manager(), whose pipes are Unix sockets in pipeFolder().
 * waitForClient creates the pipe, calls the IPipeCreatedListener, and returns the single client it
 * accepts, or null. start instead runs a background pass every poll interval that accepts clients,
 * reports connect, data and disconnect events to listeners, and sets the listening, connected and
 * disconnected signals. stop ends that pass and drops every connection. Callbacks arrive on the
 * server's thread, so the tests wait with eventually or a signal rather than checking at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/win32/pipeSecurity.h"
#include "pipeTestSupport.h"

namespace peru::test {
namespace {

using PipeServerTest = PipeTest;

// Appends the client of each event to one of three lists. Callbacks come from the server's thread
// while the test thread reads, so appends and reads all go through m_lock.
class RecordingListener : public CObject, public IPipeServerListener {
public:
    void onClientConnected(IBase*, IPipeClient* client) override { record(connected, client); }
    void onClientDisconnected(IBase*, IPipeClient* client) override { record(disconnected, client); }
    void onDataAvailable(IBase*, IPipeClient* client) override { record(data, client); }

    // Takes one of the public lists by reference so that its size is read under the same lock that
    // record holds while appending.
    size_t count(const std::vector<IPipeClient*>& list) {
        std::lock_guard<std::mutex> guard(m_lock);
        return list.size();
    }
    bool has(const std::vector<IPipeClient*>& list, IPipeClient* client) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (IPipeClient* entry : list)
            if (entry == client) return true;
        return false;
    }

    std::vector<IPipeClient*> connected, disconnected, data;

private:
    void record(std::vector<IPipeClient*>& list, IPipeClient* client) {
        std::lock_guard<std::mutex> guard(m_lock);
        list.push_back(client);
    }
    std::mutex m_lock;
};

// Hands onPipeCreated to a lambda. The tests below show that false makes waitForClient return
// null, and that the lambda runs when a client can already connect.
class CreatedListener : public CObject, public IPipeServer::IPipeCreatedListener {
public:
    explicit CreatedListener(std::function<bool()> onCreated) : m_onCreated(std::move(onCreated)) {}
    bool onPipeCreated() override { return m_onCreated(); }

private:
    std::function<bool()> m_onCreated;
};

TEST_F(PipeServerTest, PathIsTheLogicalPipeName) {
    // The logical name is turned into a Windows-style path by putting "\\.\pipe\" in front of it.
    P<IPipeServer> server = manager()->createServer("mge_slv-00000001-00000002-00000003");
    EXPECT_EQ("\\\\.\\pipe\\mge_slv-00000001-00000002-00000003",
              std::string(static_cast<const char*>(toUTF8String(server->getPipePath()).getData())));
}

TEST_F(PipeServerTest, RefusedPipeCreationReturnsNullAndLeavesNoInstance) {
    P<IPipeServer> server = manager()->createServer("refused");
    auto listener = createObject<CreatedListener>(__FILE__, __LINE__, []() { return false; });
    EXPECT_FALSE(server->waitForClient(listener));
    // A refused creation leaves no socket file behind, so a later client finds nothing to connect
    // to.
    EXPECT_TRUE(std::filesystem::is_empty(pipeFolder()));
    EXPECT_FALSE(manager()->createClient("refused")->connect());
}

TEST_F(PipeServerTest, ClientConnectingInsidePipeCreatedIsAccepted) {
    P<IPipeServer> server = manager()->createServer("early");
    P<IPipeClient> client = manager()->createClient("early");
    // The client connects from inside the callback, so the pipe is already listening before
    // onPipeCreated is called.
    auto listener = createObject<CreatedListener>(__FILE__, __LINE__, [&]() { return client->connect(); });
    P<IPipeClient> accepted = server->waitForClient(listener);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(1, server->getConnectionCount());
    EXPECT_EQ(accepted.get(), server->getConnection(0).get());
    EXPECT_TRUE(client->writeByte(42));
    uint8_t byte = 0;
    EXPECT_TRUE(accepted->read(&byte, 1));
    EXPECT_EQ(42, byte);
    // waitForClient accepts a single client and then stops listening, so a second client is
    // refused.
    EXPECT_FALSE(manager()->createClient("early")->connect());
}

TEST_F(PipeServerTest, WaitForClientFailsForAnUnusableName) {
    // A name with a slash cannot become a socket file: waitForClient reports this with null and
    // start with a CException.
    EXPECT_FALSE(manager()->createServer("a/b")->waitForClient(nullptr));
    EXPECT_THROW(manager()->createServer("a/b")->start(), CException);
}

TEST_F(PipeServerTest, WriteToAllWithoutConnectionsThrows) {
    P<IPipeServer> server = manager()->createServer("lonely");
    // With no connections there is no output stream, and writeToAll throws instead of returning 0.
    EXPECT_FALSE(server->getOutStream());
    uint8_t byte = 1;
    try {
        server->writeToAll(&byte, 1);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ("Error write to server clients. No clients connected.", messageOf(error));
    }
}

TEST_F(PipeServerTest, StartedServerTracksClientsAndReportsTheOneThatLeft) {
    P<IPipeServer> server = manager()->createServer("busy");
    auto listener = createObject<RecordingListener>(__FILE__, __LINE__);
    server->addListener(listener);
    // A short poll interval lets the background pass notice new clients and data within the
    // eventually waits.
    server->setPollInterval(20);
    server->start();
    EXPECT_TRUE(server->isStarted());
    EXPECT_TRUE(server->getListeningSignal()->isSet());
    P<IPipeClient> first = manager()->createClient("busy");
    P<IPipeClient> second = manager()->createClient("busy");
    ASSERT_TRUE(first->connect());
    ASSERT_TRUE(eventually([&]() { return server->getConnectionCount() == 1; }));
    ASSERT_TRUE(second->connect());
    ASSERT_TRUE(eventually([&]() { return server->getConnectionCount() == 2; }));
    EXPECT_TRUE(server->getConnectedSignal()->isSet());
    EXPECT_EQ(2u, listener->count(listener->connected));

    uint8_t message[3] = {7, 8, 9};
    // Holding the server lock keeps the connection list stable while the background thread could
    // add or remove entries.
    server->lock();
    P<IPipeClient> firstAccepted = server->getConnection(0);
    P<IPipeClient> secondAccepted = server->getConnection(1);
    server->unlock();
    // writeToAll returns how many clients it wrote to. The output stream then sends the same three
    // bytes again, so each client reads six bytes ending in 9.
    EXPECT_EQ(2, server->writeToAll(message, 3));
    server->getOutStream()->write(message, 3);
    for (IPipeClient* client : {first.get(), second.get()}) {
        uint8_t received[6] = {};
        EXPECT_TRUE(client->read(received, 6));
        EXPECT_EQ(9, received[5]);
    }

    ASSERT_TRUE(second->writeByte(5));
    EXPECT_TRUE(eventually([&]() { return listener->has(listener->data, secondAccepted); }));
    // Unread data stops each pass at its connection, so it is taken first.
    uint8_t byte = 0;
    EXPECT_TRUE(secondAccepted->read(&byte, 1));

    first->close();
    // The disconnected signal is set once the pass has seen the first client close, which is why
    // its listener entry can be checked straight after.
    EXPECT_TRUE(server->getDisconnectedSignal()->wait(20000));
    EXPECT_TRUE(listener->has(listener->disconnected, firstAccepted));
    EXPECT_FALSE(listener->has(listener->disconnected, secondAccepted));
    EXPECT_EQ(1, server->getConnectionCount());
    EXPECT_EQ(secondAccepted.get(), server->getConnection(0).get());
    // After the first client is removed, only index 0 is valid, and index 1 throws.
    EXPECT_THROW(server->getConnection(1), CException);

    server->removeListener(listener);
    // The listener is removed first so that stop's teardown records nothing more. stop clears the
    // connections and the listening signal and closes the socket.
    server->stop();
    EXPECT_FALSE(server->isStarted());
    EXPECT_FALSE(server->getListeningSignal()->isSet());
    EXPECT_EQ(0, server->getConnectionCount());
    EXPECT_FALSE(manager()->createClient("busy")->connect());
}

TEST_F(PipeServerTest, StopEndsAThreadThatWaitsForClients) {
    P<IPipeServer> server = manager()->createServer("idle");
    auto listener = createObject<RecordingListener>(__FILE__, __LINE__);
    // Registered with addHeldListener; this test only checks that stop and a second start still
    // work with it attached.
    server->addHeldListener(listener);
    server->start();
    server->stop();
    EXPECT_FALSE(server->isStarted());
    server->start();
    EXPECT_TRUE(server->isStarted());
    server = nullptr;  // destroying a started server stops it
    EXPECT_FALSE(manager()->createClient("idle")->connect());
}

TEST_F(PipeServerTest, ShutdownTimeAheadOfTheTickCountEndsListening) {
    P<IPipeServer> server = manager()->createServer("closing");
    server->setPollInterval(20);
    server->start();
    // Shifting 1 left by 40 gives a shutdown time ahead of the tick count. Past it, new clients
    // are refused while the server still reports itself started.
    server->setShutdownTime(int64_t(1) << 40);
    EXPECT_TRUE(eventually([&]() { return !manager()->createClient("closing")->connect(); }));
    EXPECT_TRUE(server->isStarted());
    server->stop();
    EXPECT_FALSE(server->isStarted());
}

TEST_F(PipeServerTest, ConnectionsFromAnotherUserAreRefusedOnBothEnds) {
    P<IPipeServer> server = manager()->createServer("guarded");
    server->setPollInterval(20);
    server->start();
    // The test poses as expecting another user, as if the peer were one.
    win32::setExpectedPipePeerUid(static_cast<int64_t>(::geteuid()) + 1);
    // The client checks the server's user against the overridden uid and refuses.
    bool connected = manager()->createClient("guarded")->connect();
    // A peer that skips the client's check is dropped by the server.
    int raw = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = pipeFolder() + "/guarded";
    // The copy includes the terminating zero, so the path must fit sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The socket-level connect succeeds. The server then closes the peer, so poll sees it readable
    // and recv returns 0 for end of stream.
    ASSERT_EQ(0, ::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    pollfd wait{raw, POLLIN, 0};
    EXPECT_EQ(1, ::poll(&wait, 1, 20000));
    char byte;
    EXPECT_EQ(0, ::recv(raw, &byte, 1, 0));
    ::close(raw);
    int32_t count = server->getConnectionCount();
    // A value of -1 clears the override, so the next client, run as the same user, is accepted.
    win32::setExpectedPipePeerUid(-1);
    EXPECT_FALSE(connected);
    EXPECT_EQ(0, count);
    P<IPipeClient> client = manager()->createClient("guarded");
    EXPECT_TRUE(client->connect());
    EXPECT_TRUE(eventually([&]() { return server->getConnectionCount() == 1; }));
    server->stop();
}

TEST_F(PipeServerTest, ForkedSlaveTalksOverThePipe) {
    P<IPipeServer> server = manager()->createServer("kvf2_slave-0000abcd-00000001-00000002");
    P<IPipeManager> pipes = manager();
    pid_t child = -1;
    // The fork happens inside onPipeCreated, so the child connects only once the pipe exists. The
    // child leaves by _exit so that it runs none of the parent's test teardown.
    auto listener = createObject<CreatedListener>(__FILE__, __LINE__, [&]() {
        child = ::fork();
        if (child == 0) {
            P<IPipeClient> client = pipes->createClient("kvf2_slave-0000abcd-00000001-00000002");
            uint8_t request[4] = {};
            bool ok = client->connect() && client->read(request, 4);
            // The child adds one to each byte, so the request 1,2,3,4 comes back as 2,3,4,5 and
            // reply[3] is 5.
            for (uint8_t& byte : request) byte = static_cast<uint8_t>(byte + 1);
            ok = ok && client->write(request, 4);
            ::_exit(ok ? 0 : 1);
        }
        return child > 0;
    });
    P<IPipeClient> slave = server->waitForClient(listener);
    ASSERT_TRUE(slave);
    uint8_t request[4] = {1, 2, 3, 4};
    EXPECT_TRUE(slave->write(request, 4));
    uint8_t reply[4] = {};
    EXPECT_TRUE(slave->read(reply, 4));
    EXPECT_EQ(5, reply[3]);
    int status = -1;
    // Reaping the child confirms that it exited with 0, which means that its connect, read and
    // write all succeeded.
    EXPECT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace peru::test
