#pragma once
// What medium.json records about a medium: its profile and capacity, the
// sessions and tracks written so far, the format state, ATIP and CD-Text.
// The invisible track (the one to be written next) is not stored: it follows
// from the recorded tracks (see MediumLayout).

#include "simdrive/Profile.h"

#include <cstdint>
#include <vector>

namespace simdrive {

struct Track {
    int number = 1;
    int64_t start = 0;      // first block of user data
    int64_t size = 0;       // blocks of a closed or reserved track; 0 while it still grows
    int64_t recorded = 0;   // blocks written from the start
    bool closed = false;
    bool reserved = false;  // size fixed by RESERVE TRACK or a cue sheet
    bool audio = false;
    int dataMode = 1;       // 1 or 2 for a data track
    bool raw = false;       // the blocks live in the raw CD file (audio, raw writing)

    int64_t nextWritable() const { return start + recorded; }
    int64_t end() const { return start + size; }
};

struct Session {
    int number = 1;
    bool closed = false;
    std::vector<Track> tracks;
};

enum class BackgroundFormat { None = 0, Suspended = 1, Running = 2, Complete = 3 };

struct Formatting {
    bool formatted = false;
    int64_t blocks = 0;     // formatted capacity
    uint8_t type = 0;       // the FORMAT UNIT format type that made it
    BackgroundFormat background = BackgroundFormat::None;
    bool intermediate = false;  // a quick-formatted DVD-RW whose session is not closed yet
};

// Absolute time in pre-groove of a recordable CD.
struct Atip {
    int64_t leadInStart = -11634;       // 97:26:66
    int64_t lastLeadOutStart = 359849;  // 79:59:74
    int writingPower = 4;
    int referenceSpeed = 1;
    int discSubType = 0;
};

struct MediumState {
    Profile profile = Profile::CdR;
    int64_t capacity = 0;      // user blocks (for CD the last possible lead-out start)
    int layers = 1;
    int64_t layerBreak = 0;    // layer-0 size of a dual-layer disc; 0 = half the capacity
    bool layerBreakFixed = false;
    bool finalized = false;    // closed: no further session
    std::vector<Session> sessions;
    Formatting formatting;
    Atip atip;
    std::vector<uint8_t> cdText;  // CD-Text packs of 18 bytes

    int64_t layerZeroSize() const { return layerBreak > 0 ? layerBreak : capacity / 2; }
};

}  // namespace simdrive
