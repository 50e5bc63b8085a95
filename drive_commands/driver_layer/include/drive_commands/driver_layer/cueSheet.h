#pragma once
// The MMC cue sheet of a session written at once: 8-byte entries for the
// lead-in, an index 0 entry before every track with a pregap and an index 1
// entry per track, and the lead-out. The session and its tracks are what the
// engine's session and track objects tell about them.

#include <cstdint>
#include <vector>

namespace drive_commands {

struct MediumContext;

// 99 tracks with index 0 and index 1, the lead-in and the lead-out.
inline constexpr int32_t kCueSheetEntrySize = 8;
inline constexpr int32_t kCueSheetSize = (2 * 99 + 2) * kCueSheetEntrySize;

// Track kinds: 1 data Mode 1, 2 data Mode 2 (CD-ROM XA, its sub-kind 9, 11,
// 13 or 14 telling the sector form), 3 audio.
struct CueTrack {
    int32_t kind = 3;
    int32_t subKind = 0;
    // The CONTROL nibble.
    uint8_t control = 0;
    int32_t number = 1;
    int32_t start = 0;
    int32_t pregap = 0;
    int32_t length = 0;
};

struct CueSession {
    int32_t kind = 0;
    std::vector<CueTrack> tracks;
};

// Data form 255 of the lead-in or lead-out: from the first or last track.
inline constexpr int32_t kDataFormFromTrack = 255;

// Builds the cue sheet into kCueSheetSize bytes and answers its length, or 0
// when a track's kind or the write kind has no data form, when the session
// has no track, or when the entries do not fit. The sheet goes to the sink
// as a hex dump.
int32_t BuildCueSheet(MediumContext* medium, int32_t writeKind, const CueSession& session, uint8_t* cueSheet,
                      bool noControl, int32_t leadInForm, int32_t leadOutForm);

// The close function of CLOSE TRACK/SESSION for a session close mode: 0 for
// 1 and 2, 4 for 3, -1 otherwise.
int32_t CloseFunctionForSession(int32_t mode);

}  // namespace drive_commands
