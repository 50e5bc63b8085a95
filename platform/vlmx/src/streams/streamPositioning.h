#pragma once
#include <cstdint>

namespace vlmx {
class IReadStream;
}

namespace vlmx::engine {

// Callers of Skip go in steps no larger than this, the most a 32-bit caller
// of the engine could ask for at once.
inline constexpr int64_t kMaxSkipStep = 0x7FFFFFFF;

// Skips n bytes in steps of at most kMaxSkipStep; false when a step fails.
bool skipInSteps(IReadStream* stream, int64_t n);

// Brings a stream that other readers may share to the byte `target`: forward
// from where it stands when it is healthy and not past the target, otherwise
// from a rewind.
bool positionStream(IReadStream* stream, int64_t target);

}  // namespace vlmx::engine
