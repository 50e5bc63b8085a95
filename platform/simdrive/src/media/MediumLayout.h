#pragma once
// The medium as the drive reports it: disc and session status, the track list
// of READ TRACK INFORMATION with the invisible track at its end, the tracks
// that READ TOC lists, and where the next track may start. Everything here is
// derived from MediumState, so every command answers from the same facts.

#include "simdrive/MediumState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace simdrive {

enum class DiscStatus : uint8_t { Empty = 0, Incomplete = 1, Complete = 2, Others = 3 };
enum class SessionStatus : uint8_t { Empty = 0, Incomplete = 1, Complete = 3 };

struct TrackView {
    int number = 1;
    int session = 1;
    int64_t start = 0;
    int64_t size = 0;
    int64_t recorded = 0;
    int64_t freeBlocks = 0;
    bool invisible = false;  // the incomplete track at the end of an open disc
    bool blank = false;
    bool reserved = false;
    bool closed = false;
    bool nwaValid = false;
    int64_t nwa = 0;
    bool audio = false;
    int dataMode = 1;
    bool raw = false;
};

// Lead-out, lead-in and pre-gap of a CD session boundary, and of a DVD border.
inline constexpr int64_t kCdFirstLeadOut = 6750;
inline constexpr int64_t kCdLaterLeadOut = 2250;
inline constexpr int64_t kCdLeadIn = 4500;
inline constexpr int64_t kCdPregap = 150;
inline constexpr int64_t kCdRunOut = 2;
inline constexpr int64_t kDvdBorder = 16384;

inline int64_t alignUp(int64_t value, int64_t unit) { return unit <= 1 ? value : (value + unit - 1) / unit * unit; }

class MediumLayout {
public:
    explicit MediumLayout(const MediumState& state);

    DiscStatus discStatus() const { return discStatus_; }
    SessionStatus lastSessionStatus() const { return lastSessionStatus_; }
    bool erasable() const;
    int sessionCount() const { return sessionCount_; }
    int firstTrackOfLastSession() const { return firstTrackOfLastSession_; }
    int lastTrackOfLastSession() const { return lastTrackOfLastSession_; }
    int firstTrack() const { return tracks_.empty() ? 1 : tracks_.front().number; }

    const std::vector<TrackView>& tracks() const { return tracks_; }
    const TrackView* track(int number) const;
    const TrackView* trackAt(int64_t lba) const;
    const TrackView* invisibleTrack() const;
    // The first track of a session (number 1..sessionCount).
    const TrackView* firstTrackOfSession(int session) const;

    // Tracks of the complete sessions, as READ TOC lists them.
    std::vector<TrackView> tocTracks() const;
    int completeSessionCount() const;
    // Lead-out start of a complete session.
    int64_t leadOutOf(int session) const;

    // The last recorded block (READ CAPACITY), 0 when nothing is recorded.
    int64_t lastRecordedBlock() const;
    bool isReadable(int64_t lba) const;

    // Where the next track starts, for a new track or reservation.
    static int64_t nextTrackStart(const MediumState& state);

private:
    void buildSequential();
    void buildRandomAccess();
    void buildReadOnly();

    const MediumState& state_;
    DiscStatus discStatus_ = DiscStatus::Empty;
    SessionStatus lastSessionStatus_ = SessionStatus::Empty;
    int sessionCount_ = 1;
    int firstTrackOfLastSession_ = 1;
    int lastTrackOfLastSession_ = 1;
    std::vector<TrackView> tracks_;
};

}  // namespace simdrive
