/*
 * Wraps a target output stream so that registered listeners are told of each write before its
 * bytes are passed on. Position, size, close, flush and URI calls go straight to the target, which
 * must be set or an object-state error is thrown. write and writeSome report the byte count and go
 * ahead whatever listeners answer. writeFrom copies from an input stream chunk by chunk and stops
 * as soon as a listener refuses a chunk.
 */
#include "peru/CObservableOutStream.h"

#include <memory>
#include <vector>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"

namespace peru {

CObservableOutStream::CObservableOutStream(const P<IOutStream>& target) : m_target(target) {}

IOutStream* CObservableOutStream::target() const {
    if (!m_target) throw CInvalidObjectStateError(String("no target stream"), this);
    return m_target.get();
}

// Returns false only when stopOnRefusal is set and a listener's onWrite answered false; the
// listeners after it are then not called.
bool CObservableOutStream::notifyWrite(int32_t count, bool stopOnRefusal) {
    // Taken first with references, so that a listener may remove itself or
    // others during the pass; a removed listener is not asked any more and
    // one added during the pass not yet.
    std::vector<P<IOutStreamListener>> listeners;
    listeners.reserve(static_cast<size_t>(m_listeners.getCount()));
    for (int i = 0; i < m_listeners.getCount(); ++i) listeners.emplace_back(m_listeners.get(i));
    for (const P<IOutStreamListener>& listener : listeners) {
        if (!listener || !m_listeners.contains(listener.get())) continue;
        if (!listener->onWrite(count) && stopOnRefusal) return false;
    }
    return true;
}

// The target is checked before the end-of-stream test, so a missing target throws even for an
// empty source. A null buffer is replaced by a temporary one of size bytes that lives until the
// copy ends.
void CObservableOutStream::writeFrom(IInStream* source, void* buffer, int32_t size) {
    if (!source) throw CInvalidArgError(String("writeFrom"), String("source"), this);
    if (size <= 0) throw CInvalidArgError(String("writeFrom"), String("size"), this);
    IOutStream* destination = target();
    if (source->isEndOfStream()) return;
    std::unique_ptr<uint8_t[]> ownBuffer;
    if (!buffer) {
        ownBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
        buffer = ownBuffer.get();
    }
    do {
        const int32_t count = source->readSome(buffer, size);
        if (count < 0 || count > size) throw CException(String("Input stream read error"), String());
        // A refused chunk has already been read from the source but is never written.
        if (!notifyWrite(count, true)) return;
        destination->write(buffer, count);
    } while (!source->isEndOfStream());
}

int64_t CObservableOutStream::getPosition() {
    return target()->getPosition();
}

int64_t CObservableOutStream::getSize() {
    return target()->getSize();
}

bool CObservableOutStream::isClosed() {
    return target()->isClosed();
}

void CObservableOutStream::close() {
    target()->close();
}

P<IURI> CObservableOutStream::getURI() {
    return target()->getURI();
}

// Listeners hear of the write before the target is called, so they are told even if the target
// then throws; their answers are ignored here.
void CObservableOutStream::write(const void* source, int32_t count) {
    IOutStream* destination = target();
    notifyWrite(count, false);
    destination->write(source, count);
}

int32_t CObservableOutStream::writeSome(const void* source, int32_t count) {
    IOutStream* destination = target();
    notifyWrite(count, false);
    return destination->writeSome(source, count);
}

void CObservableOutStream::flush() {
    target()->flush();
}

void CObservableOutStream::addListener(const P<IOutStreamListener>& listener) {
    m_listeners.add(listener.get(), true);
}

void CObservableOutStream::addListener(IOutStreamListener* listener) {
    m_listeners.add(listener, false);
}

void CObservableOutStream::removeListener(IOutStreamListener* listener) {
    m_listeners.remove(listener);
}

} // namespace peru
