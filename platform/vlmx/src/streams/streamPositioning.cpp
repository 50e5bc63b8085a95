/*
 * Positions a shared stream using only Skip and Rewind, skipping in bounded steps.
 */
#include "streams/streamPositioning.h"

#include <algorithm>

#include "vlmx/IReadStream.h"

namespace vlmx::engine {

bool skipInSteps(IReadStream* stream, int64_t n) {
    while (n > 0) {
        // n = 5,000,000,000 takes three steps: 2,147,483,647, 2,147,483,647 and 705,032,706.
        const int64_t step = std::min(n, kMaxSkipStep);
        if (!stream->Skip(step))
            return false;
        n -= step;
    }
    return true;
}

bool positionStream(IReadStream* stream, int64_t target) {
    const int64_t current = stream->GetPosition();
    if (current == target && !stream->HasError())
        return true;
    if (current >= 0 && current < target && !stream->HasError())
        return skipInSteps(stream, target - current);
    // A stream that has an error, an unknown (negative) position or a position past the target
    // restarts from a rewind.
    return stream->Rewind() && skipInSteps(stream, target);
}

}  // namespace vlmx::engine
