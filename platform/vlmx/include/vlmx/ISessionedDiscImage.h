#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IReadStream;

// A composed disc image: its sessions and tracks, each track readable as a
// stream. Track streams start with the track's pregap; the image stream is
// the last session's data from its first sector, as an image file holds it.
class ISessionedDiscImage : public IInterface {
public:
    static constexpr int32_t kId = 85;
    // Sector modes of a track.
    static constexpr int32_t kModeData = 1;

    virtual int32_t GetSessionCount() = 0;  // op1
    // 0 for a session that does not exist (sessions count from 1).
    virtual int32_t GetTrackCount(int32_t session) = 0;  // op2
    // kModeData, or 0 for a track that does not exist.
    virtual int32_t GetTrackMode(int32_t session, int32_t track) = 0;  // op3
    // The track's pregap in sectors, -1 for a track that does not exist.
    virtual int32_t GetTrackPregap(int32_t session, int32_t track) = 0;  // op4
    // The track's sectors, pregap first (one reference), or null.
    virtual IReadStream* CreateTrackStream(int32_t session, int32_t track) = 0;  // op5
    // The image file's bytes (one reference), or null.
    virtual IReadStream* CreateImageStream() = 0;  // op6

protected:
    virtual ~ISessionedDiscImage() = default;
};

}  // namespace vlmx
