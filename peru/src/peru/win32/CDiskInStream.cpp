/*
 * Provides a read-only stream over an existing disk file by forwarding every call to one
 * CDiskIOStream, which holds the descriptor, the locks and the mutex.
 */
#include "peru/win32/CDiskInStream.h"

#include "peru/createObject.h"

namespace peru::win32 {

// OpenExisting makes a missing file fail instead of being created. The inner stream waits out
// share conflicts only for writers, so a locked file fails on the first refusal. deleteOnClose is
// always false here.
CDiskInStream::CDiskInStream(const IURI& uri, int32_t shareMode)
    : m_stream(createObject<CDiskIOStream>(__FILE__, __LINE__, uri, shareMode,
                                           CDiskIOStream::OpenExisting, CDiskIOStream::AccessRead,
                                           false)) {}

CDiskInStream::~CDiskInStream() = default;

int64_t CDiskInStream::getPosition() { return m_stream->getPosition(); }
int64_t CDiskInStream::getSize() { return m_stream->getSize(); }
bool CDiskInStream::isClosed() { return m_stream->isClosed(); }
void CDiskInStream::close() { m_stream->close(); }
P<IURI> CDiskInStream::getURI() { return m_stream->getURI(); }

void CDiskInStream::read(void* destination, int32_t count) { m_stream->read(destination, count); }
int32_t CDiskInStream::readSome(void* destination, int32_t count) {
    return m_stream->readSome(destination, count);
}
int32_t CDiskInStream::readImmediate(void* destination, int32_t count) {
    return m_stream->readImmediate(destination, count);
}
void CDiskInStream::skip(int32_t count) { m_stream->skip(count); }
int32_t CDiskInStream::skipSome(int32_t count) { return m_stream->skipSome(count); }
int32_t CDiskInStream::skipImmediate(int32_t count) { return m_stream->skipImmediate(count); }
// A position moved past the end by skip or a seek also counts as end of stream.
bool CDiskInStream::isEndOfStream() { return m_stream->isEndOfStream(); }

P<IStreamMarker> CDiskInStream::createMarker() { return m_stream->createMarker(); }
void CDiskInStream::resetToMarker(IStreamMarker* marker) { m_stream->resetToMarker(marker); }

void CDiskInStream::seekFromBegin(int64_t position) { m_stream->seekFromBegin(position); }
void CDiskInStream::seekFromEnd(int64_t offset) { m_stream->seekFromEnd(offset); }
void CDiskInStream::seekRelative(int64_t offset) { m_stream->seekRelative(offset); }

} // namespace peru::win32
