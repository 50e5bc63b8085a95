#pragma once
// Shared by the data-stream reader and writer: the trailer that closes every
// serialised object and the largest text a string count may announce.

#include <cstdint>
#include <limits>

namespace peru::dataStream {

inline constexpr int32_t OBJECT_TRAILER = 123456;
// The reader adds a terminator, and String lengths are int.
inline constexpr uint32_t MAX_TEXT_BYTES = std::numeric_limits<int32_t>::max() - 1;

} // namespace peru::dataStream
