#pragma once
// Steps of recording shared by the write and close commands: closing a track
// or a session as the medium's format demands, completing a session-at-once
// session, and feeding the drive's write buffer (with its underrun rule).

#include "CommandContext.h"
#include "simdrive/MediumState.h"

#include <cstdint>

namespace simdrive {

class DriveCore;

// Fixes a track's size: a CD track gets its two run-out blocks, a DVD or BD
// track is padded to a whole ECC block or cluster, a reserved track to its size.
void closeTrack(Track& track, Profile profile);
// Closes every open track of the open session and the session itself.
void closeOpenSession(MediumState& state);
// Turns the written cue sheet into a closed session (finalized when page 05h
// asks for no further session).
void finishSessionAtOnce(DriveCore& drive, MediumState& state);

// A WRITE that finds the buffer ran dry: with underrun protection off on a
// medium recorded through page 05h it fails with 0C/09 (false).
bool checkUnderrun(CommandContext& ctx);
// The WRITE's data enters the buffer; the command waits for room.
void fillBuffer(CommandContext& ctx, int64_t bytes);

// How long recording that many blocks takes at the current write speed.
int64_t recordingTimeUs(const DriveCore& drive, int64_t blocks);

}  // namespace simdrive
