/*
 * Provides a write-only stream over a disk file by forwarding every call to one CDiskIOStream
 * opened with write access only.
 */
#include "peru/win32/CDiskOutStream.h"

#include "peru/createObject.h"

namespace peru::win32 {

// With write access, the inner constructor waits out share-lock conflicts unless shareMode is
// ShareReadWrite. CreateAlways without deleteOnClose writes to a temporary file that replaces the
// target at close.
CDiskOutStream::CDiskOutStream(const IURI& uri, int32_t shareMode, int32_t openMode,
                               bool deleteOnClose)
    : m_stream(createObject<CDiskIOStream>(__FILE__, __LINE__, uri, shareMode, openMode,
                                           CDiskIOStream::AccessWrite, deleteOnClose)) {}

CDiskOutStream::~CDiskOutStream() = default;

int64_t CDiskOutStream::getPosition() { return m_stream->getPosition(); }
int64_t CDiskOutStream::getSize() { return m_stream->getSize(); }
bool CDiskOutStream::isClosed() { return m_stream->isClosed(); }
void CDiskOutStream::close() { m_stream->close(); }
P<IURI> CDiskOutStream::getURI() { return m_stream->getURI(); }

void CDiskOutStream::write(const void* source, int32_t count) { m_stream->write(source, count); }
int32_t CDiskOutStream::writeSome(const void* source, int32_t count) {
    return m_stream->writeSome(source, count);
}
// A failing flush also makes close discard a temporary file instead of renaming it.
void CDiskOutStream::flush() { m_stream->flush(); }

P<IStreamMarker> CDiskOutStream::createMarker() { return m_stream->createMarker(); }
void CDiskOutStream::resetToMarker(IStreamMarker* marker) { m_stream->resetToMarker(marker); }

void CDiskOutStream::seekFromBegin(int64_t position) { m_stream->seekFromBegin(position); }
void CDiskOutStream::seekFromEnd(int64_t offset) { m_stream->seekFromEnd(offset); }
void CDiskOutStream::seekRelative(int64_t offset) { m_stream->seekRelative(offset); }

} // namespace peru::win32
