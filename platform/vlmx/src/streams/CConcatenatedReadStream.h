#pragma once
#include <vector>

#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// Several read streams read one after the other as one stream: a composed
// image of thousands of extents. The parts' start offsets are fixed at
// creation, so a sequential read enters each part once and a skip finds its
// part by binary search; a part is rewound only when it is not already where
// the read needs it.
class CConcatenatedReadStream final : public CReadStreamBase {
public:
    // Every part has a known length; their sum is the stream's length.
    CConcatenatedReadStream(std::vector<IReadStream*> parts, std::vector<int64_t> partStarts, int64_t length,
                            IMessageSink* context);

private:
    ~CConcatenatedReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;
    bool partHolds(size_t index, int64_t offset) const;
    void findPart(int64_t offset);

    std::vector<IReadStream*> m_parts;  // one reference each
    std::vector<int64_t> m_partStarts;  // one per part, then the total length
    size_t m_current = 0;
};

}  // namespace vlmx::engine
