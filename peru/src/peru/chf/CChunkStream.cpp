/*
 * Exposes the body of one chunk, the byte range from m_start for m_size bytes of a shared
 * underlying stream, as a stream of its own whose position counts from the body's start. Writing
 * past the end inserts space in the underlying stream, and every insertion or removal is passed up
 * to the parent holder so that enclosing chunks can move or resize. The object is reference
 * counted, and the last release closes it. If the size changed since opening, closing rewrites the
 * 8-byte size field just before the body, then notifies the parent, deletes the object and
 * releases parent and stream. Once a removal has cut through its header, every use fails.
 */
#include "peru/chf/CChunkStream.h"

#include <exception>
#include <limits>

#include "littleEndian.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/IChunkHolder.h"

namespace chf {

namespace {

// The bytes before a chunk body that hold its identifier and size.
constexpr int64_t HEADER_BYTES = 12;

} // namespace

CChunkStream::CChunkStream(IChunkHolder* parent, IStream* stream, int64_t start, int64_t size)
    : m_parent(parent), m_stream(stream), m_start(start), m_size(size), m_sizeAtOpening(size) {
    // Requiring size <= max - start keeps m_start + m_size, the body's end used throughout, from
    // overflowing int64.
    if (!stream || start < 0 || size < 0 || size > std::numeric_limits<int64_t>::max() - start) fail();
    m_stream->addRef();
    if (m_parent) m_parent->addRef();
}

void CChunkStream::addRef() {
    ++m_refCount;
}

void CChunkStream::release() {
    if (--m_refCount > 0) return;
    // close deletes this object, so nothing may touch a member after this call.
    close();
}

// Everything is given up even when writing the header fails; the first
// failure is reported afterwards.
void CChunkStream::close() {
    std::exception_ptr failure;
    if (!m_removed && m_size != m_sizeAtOpening) {
        try {
            uint8_t sizeBytes[8];
            putInt64(sizeBytes, m_size);
            // The size is the last 8 of the header's bytes and sits directly before the body.
            m_stream->seek(m_start - 8);
            m_stream->write(sizeBytes, 8);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Copied to locals because members are gone after the delete below.
    IChunkHolder* parent = m_parent;
    IStream* stream = m_stream;
    // The parent is told while this object still exists, before it is deleted.
    if (parent) parent->childClosed(this);
    delete this;
    try {
        if (parent) parent->release();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    stream->release();
    if (failure) std::rethrow_exception(failure);
}

void CChunkStream::checkUsable() const {
    if (m_removed) fail();
}

void CChunkStream::write(const void* data, int32_t count) {
    checkUsable();
    if (count < 0 || m_position < 0) fail();
    if (count == 0) return;
    // Keeps m_start + m_position + count, the absolute end of the write, within int64.
    if (m_position > std::numeric_limits<int64_t>::max() - m_start - count) fail();
    const int64_t end = m_position + count;
    // For example, with size 10, position 8 and count 5, end is 13, so 3 bytes are inserted at the
    // body's end and the size becomes 13. This chunk grows itself here, and the parent is told
    // with this chunk as the source so enclosing chunks grow too.
    if (end > m_size) {
        const int64_t excess = end - m_size;
        const int64_t at = m_start + m_size;
        m_stream->seek(at);
        m_stream->insertSpace(excess);
        if (m_parent) m_parent->spaceInserted(this, at, excess);
        m_size += excess;
    }
    m_stream->seek(m_start + m_position);
    m_stream->write(data, count);
    m_position = end;
}

void CChunkStream::read(void* data, int32_t count) {
    checkUsable();
    // Reads are confined to the body; unlike write, a read never grows the chunk.
    if (count < 0 || m_position < 0 || m_position > m_size || count > m_size - m_position) fail();
    m_stream->seek(m_start + m_position);
    m_stream->read(data, count);
    m_position += count;
}

void CChunkStream::insertSpace(int64_t count) {
    checkUsable();
    if (count < 0 || m_position < 0 || m_position > m_size) fail();
    if (count == 0) return;
    const int64_t at = m_start + m_position;
    m_stream->seek(at);
    m_stream->insertSpace(count);
    // Called with this as the source: the insertion lies inside the body, so this chunk grows and
    // the parent is notified.
    spaceInserted(this, at, count);
}

void CChunkStream::removeSpace(int64_t count) {
    checkUsable();
    if (count < 0 || m_position < 0 || m_position > m_size || count > m_size - m_position) fail();
    if (count == 0) return;
    const int64_t at = m_start + m_position;
    m_stream->seek(at);
    m_stream->removeSpace(count);
    spaceRemoved(this, at, count);
}

// An insertion before the start moves the chunk forward. One at the start or anywhere up to and
// including the body's end grows it. One behind the body leaves the chunk unchanged.
void CChunkStream::adjustForInsertion(int64_t at, int64_t count) {
    if (m_removed) return;
    if (at < m_start)
        m_start += count;
    else if (at <= m_start + m_size)
        m_size += count;
}

// A removal that ends before the header moves the chunk back; one inside the
// body shrinks it; one behind the body leaves it alone. Anything that cuts
// into the header or across the body's edges takes the chunk with it: its
// header can no longer be written.
void CChunkStream::adjustForRemoval(int64_t at, int64_t count) {
    if (m_removed) return;
    const int64_t end = at + count;
    const int64_t bodyEnd = m_start + m_size;
    // For example, with m_start 100 the header spans 88 to 99. Removing 8 bytes at 80 ends at 88,
    // so the chunk moves back to 92. Removing 9 bytes ends at 89 and cuts into the header, so the
    // chunk is marked removed.
    if (end <= m_start - HEADER_BYTES) {
        m_start -= count;
    } else if (at >= m_start && end <= bodyEnd) {
        m_size -= count;
    } else if (at < bodyEnd) {
        m_removed = true;
        m_size = 0;
        m_position = 0;
    }
}

void CChunkStream::spaceInserted(IChunkSpaceListener* source, int64_t at, int64_t count) {
    adjustForInsertion(at, count);
    // Only a non-null source is passed up, so a notification arriving with a null source adjusts
    // this chunk without travelling further.
    if (source && m_parent) m_parent->spaceInserted(this, at, count);
}

void CChunkStream::spaceRemoved(IChunkSpaceListener* source, int64_t at, int64_t count) {
    adjustForRemoval(at, count);
    if (source && m_parent) m_parent->spaceRemoved(this, at, count);
}

} // namespace chf
