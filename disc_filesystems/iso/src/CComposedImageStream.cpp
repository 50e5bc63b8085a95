/*
 * Serves an image made of part streams placed at ascending offsets. Every byte before the first
 * part, between parts or after a part's end reads as zero. fetch finds the part at the current
 * position through a cached index and repositions that part's stream on every read.
 */
#include "CComposedImageStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kMaxSkipStep = 0x7FFFFFFF;

// Steps are capped at 0x7FFFFFFF bytes, so a 5,000,000,000-byte skip takes three calls.
bool skipInSteps(vlmx::IReadStream* stream, int64_t n) {
    for (; n > 0; n -= std::min(n, kMaxSkipStep)) {
        if (!stream->Skip(std::min(n, kMaxSkipStep)))
            return false;
    }
    return true;
}

// Brings a piece's stream to offset: another reader may have moved it.
bool positionStream(vlmx::IReadStream* stream, int64_t offset) {
    const int64_t current = stream->GetPosition();
    if (stream->HasError() || current < 0 || current > offset)
        return stream->Rewind() && skipInSteps(stream, offset);
    return skipInSteps(stream, offset - current);
}

}  // namespace

CComposedImageStream::CComposedImageStream(std::vector<SPart> parts, int64_t length, vlmx::IMessageSink* context)
    : CPositionedReadStream(length, context), m_parts(std::move(parts)) {
    for (const SPart& part : m_parts)
        part.stream->AddRef();
}

CComposedImageStream::~CComposedImageStream() {
    for (const SPart& part : m_parts)
        part.stream->Release();
}

// Answers the last part whose offset is at or below offset, or kNoPart before the first part. With
// parts at 0, 100 and 300, m_current 0 and offset 150, part 1 starts and part 2 does not, so 1 is
// answered without a search.
size_t CComposedImageStream::partAt(int64_t offset) {
    // A sequential read stays in its part or its gap, or steps to the next.
    const auto starts = [this, offset](size_t index) {
        return index < m_parts.size() && m_parts[index].offset <= offset;
    };
    if (starts(m_current) && !starts(m_current + 1))
        return m_current;
    if (starts(m_current + 1) && !starts(m_current + 2))
        return ++m_current;
    const auto after = std::upper_bound(m_parts.begin(), m_parts.end(), offset,
                                        [](int64_t at, const SPart& part) { return at < part.offset; });
    if (after == m_parts.begin())
        return kNoPart;
    m_current = static_cast<size_t>(after - m_parts.begin()) - 1;
    return m_current;
}

uint32_t CComposedImageStream::fetch(uint8_t* buffer, uint32_t n) {
    const int64_t at = position();
    const size_t index = partAt(at);
    if (index != kNoPart) {
        const SPart& part = m_parts[index];
        const int64_t end = part.offset + part.stream->GetLength();
        if (at < end) {
            const auto wanted = static_cast<uint32_t>(std::min<int64_t>(n, end - at));
            // The read stops at the part's end, and a failed repositioning yields 0 bytes.
            return positionStream(part.stream, at - part.offset) ? part.stream->Read(buffer, wanted) : 0;
        }
    }
    // The gap runs to the next part's offset, or to the image length after the last part.
    const size_t next = index == kNoPart ? 0 : index + 1;
    const int64_t gapEnd = next < m_parts.size() ? m_parts[next].offset : length();
    const auto count = static_cast<uint32_t>(std::min<int64_t>(n, gapEnd - at));
    std::memset(buffer, 0, count);
    return count;
}
