#pragma once
#include <cstdint>

namespace vlmx::engine {

// Last-result codes the engine itself sets (the catalogue's codes are the
// callers'): an operation this engine does not offer yet, and an argument it
// refuses.
inline constexpr int32_t kResultNotSupported = -2;
inline constexpr int32_t kResultInvalidArgument = -3;
inline constexpr int32_t kResultOutOfMemory = -4;

}  // namespace vlmx::engine
