/*
 * Reads a window of a source stream and holds a reference to that source from construction to
 * destruction.
 */
#include "streams/CSubRangeReadStream.h"

#include "streams/streamPositioning.h"

namespace vlmx::engine {

CSubRangeReadStream::CSubRangeReadStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context)
    : CReadStreamBase(length, context), m_source(source), m_offset(offset) {
    m_source->AddRef();
}

CSubRangeReadStream::~CSubRangeReadStream() {
    m_source->Release();
}

uint32_t CSubRangeReadStream::fetch(void* buffer, uint32_t n) {
    // Window offset 100 at position 5 reads source byte 105; if positioning fails, the fetch
    // answers 0 bytes.
    if (!positionStream(m_source, m_offset + position()))
        return 0;
    return m_source->Read(buffer, n);
}

}  // namespace vlmx::engine
