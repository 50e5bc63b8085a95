#pragma once
#include <cstdint>
#include <string>

namespace vlmx {
class IReadStream;
}

namespace vlmx::engine {

// Writes the whole stream, which must know its length, to path through a
// replacing file: 0, or the last-result code of the failure (a stream that
// fails or ends early, a file that cannot be written), in which case nothing
// is left under path and a previous file there is untouched.
int32_t writeImageFile(IReadStream* stream, const std::string& path);

}  // namespace vlmx::engine
