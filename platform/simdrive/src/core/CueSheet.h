#pragma once
// A session-at-once CD session announced by SEND CUE SHEET: the cue sheet's
// entries turned into address ranges, each with its track, index and data
// form, and the write pointer that walks through the ranges the host sends.

#include "simdrive/MediumState.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simdrive {

struct CueRange {
    int64_t start = 0;
    int64_t end = 0;         // one past the last block
    int track = 0;           // 0 for the lead-in
    int index = 0;
    bool audio = false;
    uint8_t dataForm = 0;
    size_t hostBytes = 0;    // bytes per block the host sends; 0 when the drive makes them
    size_t subChannelBytes = 0;
};

class CueSheet {
public:
    // Parses the 8-byte entries; answers an error text for a sheet a drive refuses.
    static std::optional<CueSheet> parse(const uint8_t* data, size_t length, std::string& problem);

    // The next block the host must send, or none when the session is complete.
    std::optional<int64_t> nextWritable() const;
    const CueRange* rangeOf(int64_t lba) const;
    // Moves the pointer past blocks just written (and past made-up ranges).
    void advance(int64_t blocks);
    bool complete() const { return !nextWritable().has_value(); }
    int64_t leadOutStart() const { return leadOut_; }

    // The tracks the session holds once written: each starts at its index 1
    // and ends where the next track's first index begins.
    std::vector<Track> tracks() const;
    int firstTrack() const;

private:
    void skipMadeUp();

    std::vector<CueRange> ranges_;
    int64_t leadOut_ = 0;
    int64_t pointer_ = 0;
};

}  // namespace simdrive
