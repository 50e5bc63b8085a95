/*
 * Reads from a shared CSocket and counts the bytes taken in m_position. The immediate calls return
 * whatever receive gives, possibly 0. The blocking ones loop, waiting in waitFor(POLLIN) after
 * each empty receive, and raise CEndOfStreamError once hasPeerClosed reports the peer's close.
 */
#include "CSocketInStream.h"

#include <poll.h>

#include <algorithm>

#include "peru/CEndOfStreamError.h"
#include "peru/CStreamClosedError.h"

namespace peru::net::win32 {

namespace {

constexpr int32_t SKIP_BUFFER_SIZE = 4096;

} // namespace

CSocket& CSocketInStream::socket() {
    // Closing this stream stops its own use of the socket even while the out stream still uses it.
    if (m_closed) throw CStreamClosedError();
    return *m_socket;
}

void CSocketInStream::read(void* destination, int32_t count) {
    auto* target = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const int32_t received = readImmediate(target, count);
        target += received;
        count -= received;
        if (count == 0) return;
        if (received > 0) continue;
        // Bytes read before this throw stay in destination and are counted in the position.
        if (socket().hasPeerClosed()) throw CEndOfStreamError();
        // An empty receive with the peer still open means nothing has arrived; this waits for
        // data, an error or a hang-up.
        socket().waitFor(POLLIN);
    }
}

int32_t CSocketInStream::readSome(void* destination, int32_t count) {
    return readImmediate(destination, count);
}

int32_t CSocketInStream::readImmediate(void* destination, int32_t count) {
    const int32_t received = socket().receive(destination, count);
    m_position += received;
    return received;
}

void CSocketInStream::skip(int32_t count) {
    // Skipped bytes are read into this buffer and dropped: skip(10000) reads 4096, 4096, then
    // 1808.
    uint8_t buffer[SKIP_BUFFER_SIZE];
    while (count > 0) {
        const int32_t part = std::min(count, SKIP_BUFFER_SIZE);
        read(buffer, part);
        count -= part;
    }
}

int32_t CSocketInStream::skipSome(int32_t count) {
    return skipImmediate(count);
}

int32_t CSocketInStream::skipImmediate(int32_t count) {
    uint8_t buffer[SKIP_BUFFER_SIZE];
    int32_t skipped = 0;
    while (skipped < count) {
        const int32_t received = readImmediate(buffer, std::min(count - skipped, SKIP_BUFFER_SIZE));
        // Stops at the first empty receive, so fewer than count bytes may be skipped.
        if (received == 0) break;
        skipped += received;
    }
    return skipped;
}

bool CSocketInStream::isEndOfStream() {
    // A closed stream counts as ended without asking the socket.
    if (m_closed || m_socket->isClosed()) return true;
    return m_socket->hasPeerClosed();
}

} // namespace peru::net::win32
