#pragma once
#include <cstdint>
#include <string>

namespace vlmx {
class IReadStream;
}

namespace vlmx::engine {

// Image files written from the whole of a stream that knows its length,
// through replacing files. Each answers 0, or the last-result code of the
// failure (a stream that fails or ends early, a file that cannot be
// written), in which case nothing is left under the target names and
// previous files there are untouched. A target whose file system cannot
// take the files, or has no room for them, answers the catalogue's "not
// enough space" before anything is written.

// The stream's bytes as they are.
int32_t writeImageFile(IReadStream* stream, const std::string& path);
// A ".bin" of raw 2352-byte Mode 1 sectors (sync, header, user data, EDC and
// parity; not scrambled) beside the ".cue" at cuePath that names it by its
// file name. The stream's length must be a whole number of 2048-byte blocks.
int32_t writeCueBinFiles(IReadStream* stream, const std::string& cuePath);

}  // namespace vlmx::engine
