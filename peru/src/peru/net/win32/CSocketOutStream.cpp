/*
 * Writes to a shared CSocket and counts the bytes sent in m_position; write retries writeSome and
 * waits for POLLOUT whenever the socket took nothing.
 */
#include "CSocketOutStream.h"

#include <poll.h>

#include "peru/CStreamClosedError.h"

namespace peru::net::win32 {

void CSocketOutStream::close() {
    // Only the first close shuts the sending side; the socket stays open for reading.
    if (m_closed) return;
    m_closed = true;
    m_socket->shutdownSending();
}

void CSocketOutStream::write(const void* source, int32_t count) {
    const auto* data = static_cast<const uint8_t*>(source);
    while (count > 0) {
        const int32_t sent = writeSome(data, count);
        data += sent;
        count -= sent;
        // Waits only when nothing was taken; after a partial send the loop retries at once.
        if (count > 0 && sent == 0) m_socket->waitFor(POLLOUT);
    }
}

int32_t CSocketOutStream::writeSome(const void* source, int32_t count) {
    if (m_closed) throw CStreamClosedError();
    const int32_t sent = m_socket->send(source, count);
    m_position += sent;
    return sent;
}

} // namespace peru::net::win32
