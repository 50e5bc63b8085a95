#pragma once
// One non-blocking TCP socket, shared by a connection and its two streams.
// The connect runs in the background: reads and writes take nothing while it
// is under way, and a failed connect raises CSocketError at each later read
// or write. Every send uses MSG_NOSIGNAL, so a peer that has gone away is a
// CSocketError and never a SIGPIPE.

#include <atomic>
#include <cstdint>
#include <shared_mutex>

#include "peru/CObject.h"
#include "peru/net/CTCPAddress.h"

namespace peru::net::win32 {

class CSocket : public CObject {
public:
    // Starts the connect. Only a socket that cannot be made at all raises
    // CSocketError here.
    explicit CSocket(const CTCPAddress& address);
    ~CSocket() override;
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // At most count bytes that have arrived; 0 while connecting, when none
    // are there or after the peer closed (see hasPeerClosed).
    int32_t receive(void* destination, int32_t count);
    // At most count bytes the socket takes now; 0 while connecting or full.
    int32_t send(const void* source, int32_t count);
    // True once the peer has closed its side and every byte was read.
    bool hasPeerClosed();
    // Waits without limit until poll reports one of the events (or an error
    // or hang-up); close() from another thread ends the wait.
    void waitFor(short events);
    // Sends the end of the byte stream to the peer.
    void shutdownSending();
    void close();
    bool isClosed() const { return m_fd.load() < 0; }

private:
    // False while the connect is under way; raises the connect's error.
    bool isConnected(int fd);
    int lockedDescriptor() const;
    void keepError(int errnoValue);

    // Shared by each system call on the descriptor, exclusive to close it.
    mutable std::shared_mutex m_lock;
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_peerClosed{false};
    std::atomic<bool> m_closing{false};
    // The errno of a failed connect, or of an error a peek met; raised by
    // every later read and write.
    std::atomic<int> m_error{0};
};

} // namespace peru::net::win32
