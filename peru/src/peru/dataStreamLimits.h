#pragma once
// Shared by the data-stream reader and writer: the trailer that closes every
// serialised object.

#include <cstdint>

namespace peru::dataStream {

inline constexpr int32_t OBJECT_TRAILER = 123456;

} // namespace peru::dataStream
