#pragma once
// A TCP connection: one socket and its two streams. The streams keep the
// socket alive; close() ends it for all of them.

#include "peru/CObject.h"
#include "peru/net/CTCPAddress.h"
#include "peru/net/IConnection.h"
#include "CSocket.h"
#include "CSocketInStream.h"
#include "CSocketOutStream.h"

namespace peru::net::win32 {

class CTCPConnection : public CObject, public IConnection {
public:
    explicit CTCPConnection(const CTCPAddress& address);

    P<IInStream> getInStream() override { return m_inStream; }
    P<IOutStream> getOutStream() override { return m_outStream; }
    void close() override { m_socket->close(); }

private:
    P<CSocket> m_socket;
    P<CSocketInStream> m_inStream;
    P<CSocketOutStream> m_outStream;
};

} // namespace peru::net::win32
