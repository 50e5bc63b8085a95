// TCP connections through the process-wide connection manager.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/net/CIPAddress.h"
#include "peru/net/CTCPAddress.h"
#include "peru/net/IConnectionManager.h"
#include "peru/net/win32/CSocketError.h"
#include "peru/win32/pathText.h"

namespace peru::net {
namespace {

// A loopback port nobody listens on: bound once, then given back.
int closedPort() {
    // A zeroed address has port 0, so bind lets the kernel pick a free loopback port and
    // getsockname reads it back. Closing the socket leaves that port with no listener, so a
    // connect to it is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

P<CTCPAddress> loopback(int port) {
    return createObject<CTCPAddress>(__FILE__, __LINE__, CIPAddress::parse(String("127.0.0.1")), port);
}

TEST(Connection, RefusedConnectShowsAtTheNextReadAndWrite) {
    P<IConnection> connection = getGlobalObject<IConnectionManager>()->openConnection(*loopback(closedPort()), 0, 1);
    char byte = 0;
    uint32_t code = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // openConnection does not report the refusal. The loop reads until it surfaces as a
    // CSocketError, sleeping 1 ms after each read that returns without one, and gives up after ten
    // seconds with code still zero.
    while (code == 0 && std::chrono::steady_clock::now() < deadline) {
        try {
            connection->getInStream()->readSome(&byte, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } catch (const win32::CSocketError& error) {
            code = error.getErrorCode();
            EXPECT_EQ("The remote host refused the connection.", peru::win32::toUtf8(error.getMessage()));
            EXPECT_EQ("Socket Error", peru::win32::toUtf8(error.getTitle()));
        }
    }
    EXPECT_EQ(10061u, code);
    // Once the read has failed, a write on the same connection fails as well.
    EXPECT_THROW(connection->getOutStream()->writeSome(&byte, 1), win32::CSocketError);
}

TEST(Connection, ReadsWhatArrivedAndSeesThePeerClose) {
    const int listener = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // Binding the IPv6 loopback fails on hosts without IPv6, and the test is then skipped rather
    // than failed.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(listener);
        GTEST_SKIP() << "no IPv6 loopback";
    }
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    P<CTCPAddress> target =
        createObject<CTCPAddress>(__FILE__, __LINE__, CIPAddress::parse(String("::1")), ntohs(address.sin6_port));
    // An IPv6 address prints in brackets before the port.
    EXPECT_EQ("[::1]:" + std::to_string(ntohs(address.sin6_port)), peru::win32::toUtf8(target->toString()));

    P<IConnection> connection = getGlobalObject<IConnectionManager>()->openConnection(*target, 0, 1);
    // openConnection returns before accept. The backlog of one holds the pending connection until
    // it is taken here.
    const int peer = accept(listener, nullptr, nullptr);
    close(listener);
    P<IOutStream> out = connection->getOutStream();
    out->write("ping", 4);
    char received[4];
    ASSERT_EQ(4, recv(peer, received, 4, MSG_WAITALL));
    EXPECT_EQ(0, std::memcmp(received, "ping", 4));

    P<IInStream> in = connection->getInStream();
    char nothing[8];
    // Nothing has arrived yet, so readImmediate returns 0 without blocking and the stream is not
    // at its end.
    EXPECT_EQ(0, in->readImmediate(nothing, sizeof nothing));
    EXPECT_FALSE(in->isEndOfStream());
    send(peer, "pong", 4, 0);
    close(peer);
    char reply[4];
    // read waits for all four bytes. The peer's close then gives end of stream, and the position
    // counts just those four bytes.
    in->read(reply, 4);
    EXPECT_EQ(0, std::memcmp(reply, "pong", 4));
    EXPECT_TRUE(in->isEndOfStream());
    EXPECT_EQ(4, in->getPosition());
    connection->close();
    EXPECT_TRUE(in->isClosed());
}

TEST(Connection, ManagerWithoutAFactoryForTheAddressRaises) {
    P<IIPAddress> address = CIPAddress::parse(String("127.0.0.1"));
    // A bare IP address is passed instead of a TCP address, and openConnection is expected to
    // throw a CError.
    EXPECT_THROW(getGlobalObject<IConnectionManager>()->openConnection(*address, 0, 1), CError);
}

} // namespace
} // namespace peru::net
