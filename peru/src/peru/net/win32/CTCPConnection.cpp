/*
 * Starts the socket's connect and builds both streams on it; m_socket is declared first, so it
 * exists when the streams are made from it.
 */
#include "CTCPConnection.h"

#include "peru/createObject.h"

namespace peru::net::win32 {

CTCPConnection::CTCPConnection(const CTCPAddress& address)
    : m_socket(createObject<CSocket>(__FILE__, __LINE__, address)),
      m_inStream(createObject<CSocketInStream>(__FILE__, __LINE__, m_socket)),
      m_outStream(createObject<CSocketOutStream>(__FILE__, __LINE__, m_socket)) {}

} // namespace peru::net::win32
