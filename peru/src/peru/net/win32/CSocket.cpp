/*
 * Wraps one non-blocking TCP descriptor behind a shared_mutex: reads, writes, peeks and waits hold
 * it shared, while close takes it exclusively to release the descriptor. The connect begun in the
 * constructor is completed lazily: isConnected polls for writability on each read or write and
 * reads SO_ERROR. The first failure is kept in m_error, so every later call raises it.
 * hasPeerClosed peeks one byte to tell an orderly shutdown from a link with nothing to read.
 */
#include "CSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "peru/CStreamClosedError.h"
#include "peru/net/win32/CSocketError.h"

namespace peru::net::win32 {

namespace {

socklen_t fillSocketAddress(const CTCPAddress& address, sockaddr_storage& storage) {
    // Zeroing leaves fields this code never sets, such as the IPv6 flow and scope ids, at 0.
    std::memset(&storage, 0, sizeof storage);
    const IIPAddress& ip = *address.getIPAddress();
    // Port in network byte order: 80 is stored as the bytes 0x00 0x50.
    const uint16_t port = htons(static_cast<uint16_t>(address.getPort()));
    if (ip.isIPv6()) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = port;
        std::memcpy(&v6->sin6_addr, ip.getBytes(), 16);
        // The length must match the family, since connect reads that many bytes of storage.
        return sizeof(sockaddr_in6);
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    v4->sin_port = port;
    std::memcpy(&v4->sin_addr, ip.getBytes(), 4);
    return sizeof(sockaddr_in);
}

bool isWouldBlock(int errnoValue) { return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK; }

} // namespace

CSocket::CSocket(const CTCPAddress& address) {
    sockaddr_storage storage;
    const socklen_t length = fillSocketAddress(address, storage);
    // Non-blocking from the start, so connect returns at once with EINPROGRESS instead of waiting.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw CSocketError::fromErrno(errno);
    // Requests go out as a header and a body written one after the other.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Stored before connect, so the destructor closes the descriptor even when the connect fails.
    m_fd = fd;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        m_connected = true;
        return;
    }
    // EINPROGRESS leaves the outcome to isConnected; any other errno is kept and raised by the
    // first read or write, not here.
    if (errno != EINPROGRESS) m_error = errno;
}

CSocket::~CSocket() {
    // exchange makes sure the descriptor is closed only once, even after close().
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

int CSocket::lockedDescriptor() const {
    const int fd = m_fd.load();
    // Callers hold m_lock shared, so close cannot release this descriptor until their call
    // returns.
    if (fd < 0) throw CStreamClosedError();
    return fd;
}

void CSocket::keepError(int errnoValue) {
    int none = 0;
    // Only the first error is kept; a later one never replaces it.
    m_error.compare_exchange_strong(none, errnoValue);
}

bool CSocket::isConnected(int fd) {
    if (const int error = m_error.load()) throw CSocketError::fromErrno(error);
    if (m_connected) return true;
    // A zero timeout only checks: writable means the connect has ended, well or badly.
    pollfd entry{fd, POLLOUT, 0};
    if (::poll(&entry, 1, 0) <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the connect's outcome; 0 means it succeeded.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
    if (error != 0) {
        keepError(error);
        throw CSocketError::fromErrno(error);
    }
    m_connected = true;
    return true;
}

int32_t CSocket::receive(void* destination, int32_t count) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const int fd = lockedDescriptor();
    // A non-positive count returns 0 without a system call, as does a connect still under way.
    if (count <= 0 || !isConnected(fd)) return 0;
    ssize_t received;
    do {
        received = ::recv(fd, destination, static_cast<size_t>(count), MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received > 0) return static_cast<int32_t>(received);
    // recv gives 0 only on the peer's orderly shutdown; that is remembered for hasPeerClosed.
    if (received == 0) {
        m_peerClosed = true;
        return 0;
    }
    if (isWouldBlock(errno)) return 0;
    throw CSocketError::fromErrno(errno);
}

int32_t CSocket::send(const void* source, int32_t count) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const int fd = lockedDescriptor();
    if (count <= 0 || !isConnected(fd)) return 0;
    ssize_t sent;
    do {
        sent = ::send(fd, source, static_cast<size_t>(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    // A send can take fewer bytes than asked; retrying the rest is the caller's job.
    if (sent >= 0) return static_cast<int32_t>(sent);
    if (isWouldBlock(errno)) return 0;
    throw CSocketError::fromErrno(errno);
}

bool CSocket::hasPeerClosed() {
    // Read without the lock: once set, the flag is never cleared.
    if (m_peerClosed) return true;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const int fd = m_fd.load();
    // A closed socket or a kept error is not reported as a peer close; the error surfaces on the
    // next read or write instead.
    if (fd < 0 || m_error.load() != 0) return false;
    if (!m_connected) {
        pollfd entry{fd, POLLOUT, 0};
        if (::poll(&entry, 1, 0) <= 0) return false;
    }
    char probe;
    // MSG_PEEK leaves the byte in place for a later receive; 0 means end of stream with nothing
    // unread.
    const ssize_t peeked = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0) {
        m_peerClosed = true;
        return true;
    }
    // A peek consumes a pending error; the next read or write raises it.
    if (peeked < 0 && !isWouldBlock(errno) && errno != EINTR && errno != ENOTCONN) keepError(errno);
    return false;
}

void CSocket::waitFor(short events) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    pollfd entry{lockedDescriptor(), events, 0};
    // A timeout of -1 waits without limit; EINTR restarts the wait.
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
}

void CSocket::shutdownSending() {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const int fd = m_fd.load();
    // SHUT_WR ends sending only, so the peer's answer can still be read.
    if (fd >= 0) ::shutdown(fd, SHUT_WR);
}

void CSocket::close() {
    // Only the first call goes on.
    if (m_closing.exchange(true)) return;
    // Wakes a thread waiting in waitFor, which holds the shared lock.
    const int fd = m_fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    // The exclusive lock waits until every call holding it shared has left, so the descriptor is
    // never closed under a running system call.
    std::unique_lock<std::shared_mutex> lock(m_lock);
    const int owned = m_fd.exchange(-1);
    if (owned >= 0) ::close(owned);
}

} // namespace peru::net::win32
