#include "streams/CConcatenatedReadStream.h"

#include <algorithm>
#include <cassert>

#include "streams/streamPositioning.h"

namespace vlmx::engine {

CConcatenatedReadStream::CConcatenatedReadStream(std::vector<IReadStream*> parts, std::vector<int64_t> partStarts,
                                                 int64_t length, IMessageSink* context)
    : CReadStreamBase(length, context), m_parts(std::move(parts)), m_partStarts(std::move(partStarts)) {
    assert(m_partStarts.size() == m_parts.size() + 1);
    for (IReadStream* part : m_parts)
        part->AddRef();
}

CConcatenatedReadStream::~CConcatenatedReadStream() {
    for (IReadStream* part : m_parts)
        part->Release();
}

bool CConcatenatedReadStream::partHolds(size_t index, int64_t offset) const {
    return index < m_parts.size() && offset >= m_partStarts[index] && offset < m_partStarts[index + 1];
}

void CConcatenatedReadStream::findPart(int64_t offset) {
    // A sequential read stays in its part or steps to the next one.
    if (partHolds(m_current, offset))
        return;
    if (partHolds(m_current + 1, offset)) {
        ++m_current;
        return;
    }
    // The last part starting at or before offset; empty parts start where the
    // next one does and are passed over.
    const auto after = std::upper_bound(m_partStarts.begin(), m_partStarts.end(), offset);
    m_current = static_cast<size_t>(after - m_partStarts.begin()) - 1;
}

uint32_t CConcatenatedReadStream::fetch(void* buffer, uint32_t n) {
    const int64_t offset = position();
    findPart(offset);
    IReadStream* part = m_parts[m_current];
    const int64_t inPart = offset - m_partStarts[m_current];
    const int64_t leftInPart = m_partStarts[m_current + 1] - offset;
    if (!positionStream(part, inPart))
        return 0;
    return part->Read(buffer, static_cast<uint32_t>(std::min<int64_t>(n, leftInPart)));
}

}  // namespace vlmx::engine
