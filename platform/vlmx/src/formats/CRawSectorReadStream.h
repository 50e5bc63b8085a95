#pragma once
#include <vector>

#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// The user data of raw 2352-byte Mode 1 sectors (a ".bin" of a MODE1/2352
// cue sheet) as 2048-byte blocks. Every sector read must carry the sync
// pattern and mode byte 1; one that does not fails the stream, so damaged
// or foreign sectors never pass as data.
class CRawSectorReadStream final : public CReadStreamBase {
public:
    static constexpr int64_t kRawBytes = 2352;
    static constexpr int64_t kUserBytes = 2048;

    // The source's length must be a whole number of raw sectors.
    explicit CRawSectorReadStream(IReadStream* source);

private:
    ~CRawSectorReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;

    IReadStream* const m_source;
    std::vector<uint8_t> m_raw;
};

}  // namespace vlmx::engine
