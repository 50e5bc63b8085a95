#pragma once
// The sending side of a TCP connection. writeSome takes what the socket
// accepts now (nothing while the connect is under way); write waits until
// every byte is taken. Closing it sends the end of the stream to the peer.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IOutStream.h"
#include "CSocket.h"

namespace peru::net::win32 {

class CSocketOutStream : public CObject, public virtual IOutStream {
public:
    explicit CSocketOutStream(const P<CSocket>& socket) : m_socket(socket) {}

    int64_t getPosition() override { return m_position; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return m_closed || m_socket->isClosed(); }
    void close() override;
    P<IURI> getURI() override { return nullptr; }

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override {}

private:
    P<CSocket> m_socket;
    int64_t m_position = 0;
    bool m_closed = false;
};

} // namespace peru::net::win32
