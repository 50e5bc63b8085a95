#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlmx::engine {

class CCheckedImageReader;

// CRVDISC (".crvdisc"), the engine's own disc image: a framework chunk file
// (identifier "CRVDISC", then chunks of a 4-byte identifier, a 64-bit
// little-endian body size and the body) holding, in this order,
// - "VERS": the format version, 32 bits (1);
// - "TOC ": the session count and the track count (32 bits each), then per
//   track 40 bytes: session, track number, mode, sector bytes, pregap
//   sectors, 0 (32 bits each), start sector and length in sectors (64 bits
//   each);
// - one "DATA" chunk per track, in the order of the table, whose body is the
//   track's sectors after its pregap (length × sector bytes).
// Chunks of other identifiers after the table are passed over by readers;
// a new version number marks any change that older readers cannot pass
// over. All integers are little-endian.
struct CrvdiscTrack {
    int32_t session = 1;
    int32_t number = 1;
    // As ISessionedDiscImage numbers modes; version 1 holds Mode 1 data only.
    int32_t mode = 1;
    int32_t sectorBytes = 2048;
    int32_t pregap = 0;
    int64_t start = 0;
    int64_t length = 0;
    // When read: where the track's data chunk body starts in the file.
    int64_t dataOffset = 0;
};

inline constexpr uint32_t kCrvdiscVersion = 1;

// The bytes of the file before the first data chunk's body: the file
// header, the version and the table of the tracks.
std::string crvdiscPrologue(const std::vector<CrvdiscTrack>& tracks);
// The header of a data chunk whose body holds that many bytes.
std::string crvdiscDataChunkHeader(int64_t bodyBytes);

// Whether the file starts with the CRVDISC identifier.
bool startsAsCrvdisc(CCheckedImageReader& file);
// The tracks of a whole, consistent CRVDISC file of version 1; nothing for
// any other, damaged or truncated file.
std::optional<std::vector<CrvdiscTrack>> readCrvdiscTracks(CCheckedImageReader& file);

}  // namespace vlmx::engine
