#pragma once
// The receiving side of a TCP connection. readSome and readImmediate take
// what has arrived; read and skip wait for the rest. The stream ends when
// the peer has closed its side.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "CSocket.h"

namespace peru::net::win32 {

class CSocketInStream : public CObject, public virtual IInStream {
public:
    explicit CSocketInStream(const P<CSocket>& socket) : m_socket(socket) {}

    int64_t getPosition() override { return m_position; }
    int64_t getSize() override { return -1; }
    bool isClosed() override { return m_closed || m_socket->isClosed(); }
    void close() override { m_closed = true; }
    P<IURI> getURI() override { return nullptr; }

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

private:
    CSocket& socket();

    P<CSocket> m_socket;
    int64_t m_position = 0;
    bool m_closed = false;
};

} // namespace peru::net::win32
