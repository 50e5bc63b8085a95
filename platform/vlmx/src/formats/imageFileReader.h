#pragma once
#include <cstdint>
#include <string>

namespace vlmx {
class IReadStream;
class ISessionedDiscImage;
}  // namespace vlmx

namespace vlmx::engine {

// Image files read back as disc images (85), each through the one checked
// read path: a CRVDISC file (known by its identifier), a ".cue" sheet with
// the ".bin" it names in its own folder (MODE1/2048 or raw MODE1/2352), or
// an ISO image. ISO and CUE/BIN data must be whole 2048-byte blocks with a
// volume descriptor (ISO 9660 or UDF) at block 16. Each answers 0 and the
// image (one reference) in out, or the last-result code with out null:
// kResultImageFileNotOpened when a file cannot be opened,
// kResultImageFileDamaged for anything damaged, truncated or not of the
// format. A data track read from a file has the pregap of 150 sectors of
// the disc's first track.

int32_t openImageFile(const std::string& path, ISessionedDiscImage** out);
// The CRVDISC image of a whole file's stream.
int32_t readCrvdiscImage(IReadStream* file, ISessionedDiscImage** out);

}  // namespace vlmx::engine
