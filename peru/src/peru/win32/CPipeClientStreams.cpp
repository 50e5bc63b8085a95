/*
 * Stream adapters for CPipeClient that forward each call to their owner through m_client. Once
 * m_client is null, isClosed reports true, close does nothing and every other call throws an
 * invalid-handle CException.
 */
#include <algorithm>

#include "peru/CException.h"
#include "peru/win32/CPipeClient.h"

namespace peru::win32 {

namespace {

CPipeClient& liveClient(CPipeClient* client) {
    if (!client) throw CException("Invalid pipe handle", null);
    return *client;
}

// Reads at most what getAvailable reports, so it does not wait for a message that has not arrived
// yet. Returns 0 when nothing waits or count is not positive.
int32_t readWhatIsWaiting(CPipeClient& client, void* destination, int32_t count) {
    int32_t n = std::min(client.getAvailable(), count);
    if (n <= 0) return 0;
    client.read(destination, n);
    return n;
}

} // namespace

CPipeClient& CPipeClient::CInStream::client() { return liveClient(m_client); }

bool CPipeClient::CInStream::isClosed() {
    CPipeClient* owner = m_client;
    return !owner || !owner->isConnected();
}

void CPipeClient::CInStream::close() {
    if (CPipeClient* owner = m_client) owner->close();
}

void CPipeClient::CInStream::read(void* destination, int32_t count) { client().read(destination, count); }

int32_t CPipeClient::CInStream::readSome(void* destination, int32_t count) {
    return readWhatIsWaiting(client(), destination, count);
}

int32_t CPipeClient::CInStream::readImmediate(void* destination, int32_t count) {
    return readWhatIsWaiting(client(), destination, count);
}

int32_t CPipeClient::CInStream::getAvailable() { return client().getAvailable(); }

CPipeClient& CPipeClient::COutStream::client() { return liveClient(m_client); }

bool CPipeClient::COutStream::isClosed() {
    CPipeClient* owner = m_client;
    return !owner || !owner->isConnected();
}

void CPipeClient::COutStream::close() {
    if (CPipeClient* owner = m_client) owner->close();
}

void CPipeClient::COutStream::write(const void* source, int32_t count) { client().write(source, count); }

// write sends everything or throws, so the full count is returned.
int32_t CPipeClient::COutStream::writeSome(const void* source, int32_t count) {
    client().write(source, count);
    return count;
}

} // namespace peru::win32
