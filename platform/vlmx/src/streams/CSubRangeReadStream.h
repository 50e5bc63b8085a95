#pragma once
#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// A window [offset, offset + length) of another read stream, numbered from 0.
// The source may be shared (several files of one session stream): every read
// first brings the source to the byte it needs, so the windows do not disturb
// each other. Skips and rewinds only move the window's own position.
class CSubRangeReadStream final : public CReadStreamBase {
public:
    // The caller has checked that the window lies inside the source.
    CSubRangeReadStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context);

private:
    ~CSubRangeReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;

    IReadStream* m_source;
    const int64_t m_offset;
};

}  // namespace vlmx::engine
