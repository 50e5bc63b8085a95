#include "streams/CCallbackReadStream.h"

#include "streams/streamPositioning.h"

namespace vlmx::engine {

CCallbackReadStream::CCallbackReadStream(int64_t length, void* user, IManager::StreamProducer produce,
                                         IManager::StreamRelease release, IMessageSink* context)
    : CReadStreamBase(length, context), m_user(user), m_produce(produce), m_release(release) {}

CCallbackReadStream::~CCallbackReadStream() {
    if (m_produced)
        m_produced->Release();
    if (m_release)
        m_release(m_user);
}

bool CCallbackReadStream::ensureProduced() {
    if (!m_produced)
        m_produced = m_produce(m_user);
    if (!m_produced)
        return false;
    // A produced stream shorter than announced would shift everything placed
    // behind this stream in an image, so it is never read. It is kept all the
    // same: the producer is called only once per stream that it delivered.
    const int64_t producedLength = m_produced->GetLength();
    return producedLength < 0 || producedLength >= GetLength();
}

uint32_t CCallbackReadStream::fetch(void* buffer, uint32_t n) {
    if (!ensureProduced() || !positionStream(m_produced, position()))
        return 0;
    return m_produced->Read(buffer, n);
}

}  // namespace vlmx::engine
