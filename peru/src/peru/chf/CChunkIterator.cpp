#include "peru/chf/CChunkIterator.h"

#include <limits>

#include "littleEndian.h"
#include "peru/chf/CChunkFileError.h"

namespace chf {

CChunkIterator::CChunkIterator(IChunkHolder* parent, IStream* stream, int64_t start, int64_t size)
    : CChunkStream(parent, stream, start, size) {}

void CChunkIterator::clearCurrent() {
    m_hasCurrent = false;
    m_chunkId = 0;
    m_chunkSize = 0;
}

// Stored sizes come from the file and may be damaged: one that is negative
// or runs past this body describes no chunk of it.
bool CChunkIterator::currentFits() const {
    return m_hasCurrent && m_chunkSize >= 0 && m_headerOffset >= 0 && m_headerOffset <= m_size - HEADER_SIZE &&
           m_chunkSize <= m_size - m_headerOffset - HEADER_SIZE;
}

void CChunkIterator::checkCurrentFits() const {
    checkUsable();
    if (!currentFits()) fail();
}

bool CChunkIterator::next() {
    checkUsable();
    int64_t offset = m_headerOffset;
    if (m_hasCurrent) {
        if (!currentFits()) {
            m_headerOffset = m_size;
            clearCurrent();
            return false;
        }
        offset = m_headerOffset + HEADER_SIZE + m_chunkSize;
    }
    m_headerOffset = offset;
    if (offset < 0 || offset > m_size - HEADER_SIZE) {
        clearCurrent();
        return false;
    }
    uint8_t header[HEADER_SIZE];
    seek(offset);
    read(header, HEADER_SIZE);
    m_chunkId = getUInt32(header);
    m_chunkSize = liveSizeAt(m_start + offset + HEADER_SIZE, getInt64(header + 4));
    m_hasCurrent = true;
    return true;
}

// An open chunk's header is written only when it closes; until then its own
// size is the true one.
int64_t CChunkIterator::liveSizeAt(int64_t bodyStart, int64_t storedSize) const {
    for (const CChunkStream* child = m_firstChild; child; child = child->m_nextSibling)
        if (!child->isRemoved() && child->m_start == bodyStart) return child->m_size;
    return storedSize;
}

void CChunkIterator::seekChunk(int64_t offset) {
    checkUsable();
    if (offset < 0 || offset > m_size) fail();
    clearCurrent();
    m_headerOffset = offset;
}

void CChunkIterator::rewind() {
    clearCurrent();
    m_headerOffset = 0;
}

void CChunkIterator::pushChild(CChunkStream* child) {
    child->m_nextSibling = m_firstChild;
    if (m_firstChild) m_firstChild->m_previousSibling = child;
    m_firstChild = child;
}

void CChunkIterator::childClosed(CChunkStream* child) {
    if (child->m_previousSibling)
        child->m_previousSibling->m_nextSibling = child->m_nextSibling;
    else if (m_firstChild == child)
        m_firstChild = child->m_nextSibling;
    if (child->m_nextSibling) child->m_nextSibling->m_previousSibling = child->m_previousSibling;
    child->m_previousSibling = nullptr;
    child->m_nextSibling = nullptr;
}

CChunkIterator* CChunkIterator::openChunk() {
    checkCurrentFits();
    auto* chunk = new CChunkIterator(this, m_stream, m_start + m_headerOffset + HEADER_SIZE, m_chunkSize);
    pushChild(chunk);
    return chunk;
}

CChunkStream* CChunkIterator::openChunkStream() {
    checkCurrentFits();
    auto* chunk = new CChunkStream(this, m_stream, m_start + m_headerOffset + HEADER_SIZE, m_chunkSize);
    pushChild(chunk);
    return chunk;
}

CChunkIterator* CChunkIterator::addChunk(uint32_t identifier, int64_t size) {
    checkUsable();
    if (size < 0 || size > std::numeric_limits<int64_t>::max() - m_start - m_size - HEADER_SIZE) fail();
    const int64_t offset = m_hasCurrent ? m_headerOffset : m_size;
    if (offset < 0 || offset > m_size) fail();
    m_inserting = true;
    try {
        seek(offset);
        insertSpace(HEADER_SIZE + size);
    } catch (...) {
        m_inserting = false;
        throw;
    }
    m_inserting = false;
    uint8_t header[HEADER_SIZE];
    putUInt32(header, identifier);
    putInt64(header + 4, size);
    seek(offset);
    write(header, HEADER_SIZE);
    auto* chunk = new CChunkIterator(this, m_stream, m_start + offset + HEADER_SIZE, size);
    pushChild(chunk);
    m_headerOffset = offset;
    m_chunkId = identifier;
    m_chunkSize = size;
    m_hasCurrent = true;
    next();
    return chunk;
}

// With A the absolute header offset of the current chunk: an insertion at or
// before A moves it; one inside the current body grows it. Without a current
// chunk the header offset is where next() reads, kept behind inserted bytes.
void CChunkIterator::trackInsertion(int64_t bodyStart, int64_t at, int64_t count) {
    if (at < bodyStart || at > bodyStart + m_size) return;
    const int64_t header = bodyStart + m_headerOffset;
    if (at <= header) {
        m_headerOffset += count;
        return;
    }
    if (!currentFits()) return;
    const int64_t currentBody = header + HEADER_SIZE;
    if (at >= currentBody && at <= currentBody + m_chunkSize) m_chunkSize += count;
}

void CChunkIterator::trackRemoval(int64_t bodyStart, int64_t at, int64_t count) {
    const int64_t end = at + count;
    if (at < bodyStart || end > bodyStart + m_size) return;
    const int64_t header = bodyStart + m_headerOffset;
    if (end <= header) {
        m_headerOffset -= count;
        return;
    }
    if (!m_hasCurrent) {
        if (at < header) m_headerOffset = at - bodyStart;
        return;
    }
    if (!currentFits()) return;
    const int64_t currentBody = header + HEADER_SIZE;
    const int64_t currentEnd = currentBody + m_chunkSize;
    if (at >= currentEnd) return;
    if (at >= currentBody && end <= currentEnd) {
        m_chunkSize -= count;
        return;
    }
    clearCurrent();
    if (at < header) m_headerOffset = at - bodyStart;
}

// A change travels up from the chunk where it happened to the file and down
// to every other open chunk, exactly once each.
void CChunkIterator::spaceInserted(IChunkSpaceListener* source, int64_t at, int64_t count) {
    const int64_t bodyStart = m_start;
    const bool wasRemoved = isRemoved();
    adjustForInsertion(at, count);
    if (!wasRemoved) trackInsertion(bodyStart, at, count);
    for (CChunkStream* child = m_firstChild; child; child = child->m_nextSibling) {
        if (static_cast<IChunkSpaceListener*>(child) == source) continue;
        // The chunk being added goes right behind this child, not into it.
        if (m_inserting && child->m_start + child->m_size == at) continue;
        child->spaceInserted(nullptr, at, count);
    }
    if (source && m_parent) m_parent->spaceInserted(this, at, count);
}

void CChunkIterator::spaceRemoved(IChunkSpaceListener* source, int64_t at, int64_t count) {
    const int64_t bodyStart = m_start;
    const bool wasRemoved = isRemoved();
    // The body's size before the change bounds what trackRemoval accepts.
    if (!wasRemoved) trackRemoval(bodyStart, at, count);
    adjustForRemoval(at, count);
    for (CChunkStream* child = m_firstChild; child; child = child->m_nextSibling) {
        if (static_cast<IChunkSpaceListener*>(child) == source) continue;
        child->spaceRemoved(nullptr, at, count);
    }
    if (source && m_parent) m_parent->spaceRemoved(this, at, count);
}

} // namespace chf
