/*
 * Converts between CD addresses (LBA, binary and BCD minute-second-frame) and fills the fixed-size
 * track table of a DiscLayout. MSF values include kLbaOffset: LbaToMsf adds it, the ...ToLba
 * functions subtract it, and the ...Frames variants work on the raw frame count. Track entries are
 * filled through FillTrackEntry and added with AppendTrack. TestKonsistenz checks that they follow
 * one another without holes, and GetTotalLength sums them. Speed factors and drive speed codes are
 * mapped both ways, and FixedSpeedList serves 0-terminated lists of the fixed factors, which are
 * built once.
 */
#include "drive_commands/recorder_library/discLayout.h"

#include <cstdio>
#include <cstring>

#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/driveTrace.h"

namespace drive_commands {
namespace {

// {1}, {1, 2}, {1, 2, 4}, {1, 2, 4, 6} and {1, 2, 4, 6, 8, ... n} for every
// even n up to 80, each ended by 0; {0} as the empty list.
constexpr int32_t kFixedFactors = 41;

struct SpeedLists {
    // Only the first three entries are set here; the constructor fills indices 3 to 40 with 6, 8,
    // ... 80 (index 40 gives 6 + 2 * 37 = 80).
    int32_t factors[kFixedFactors] = {1, 2, 4};
    // lists[n] holds the first n factors and the 0 that ends them.
    int32_t lists[kFixedFactors + 1][kFixedFactors + 1] = {};

    SpeedLists() {
        for (int32_t i = 3; i < kFixedFactors; ++i)
            factors[i] = 6 + 2 * (i - 3);
        // Rows start zeroed and are one entry longer than the longest list, so copying length
        // factors leaves a terminating 0 in every row; row 0 stays all zeros.
        for (int32_t length = 1; length <= kFixedFactors; ++length)
            std::memcpy(lists[length], factors, sizeof(int32_t) * static_cast<size_t>(length));
    }
};

const SpeedLists& speedLists() {
    // Built on first use; C++11 makes the initialisation of a function-local static thread-safe.
    static const SpeedLists lists;
    return lists;
}

void setName(TrackEntry& entry, int16_t number) {
    // snprintf bounds the name to the field, and numbers below 10 get a leading zero, e.g. 7 gives
    // Track07.
    std::snprintf(entry.name, sizeof entry.name, "Track%02d", number);
    entry.secondName[0] = '\0';
}

}  // namespace

// kLbaOffset is added first, so the MSF is the absolute frame position; the minute is not reduced
// and is truncated to uint8_t.
void LbaToMsf(int32_t lba, uint8_t* minute, uint8_t* second, uint8_t* frame) {
    const int32_t frames = lba + kLbaOffset;
    *minute = static_cast<uint8_t>(frames / kFramesPerMinute);
    *second = static_cast<uint8_t>(frames / kFramesPerSecond % 60);
    *frame = static_cast<uint8_t>(frames % kFramesPerSecond);
}

int32_t BcdToBinary(uint8_t value) {
    // Example: 0x42 gives 2 + 4 * 10 = 42.
    return (value & 0x0F) + (static_cast<int8_t>(value) >> 4) * 10;
}

int32_t BcdMsfToLba(uint8_t minute, uint8_t second, uint8_t frame) {
    return BcdToBinary(minute) * kFramesPerMinute + BcdToBinary(second) * kFramesPerSecond + BcdToBinary(frame) -
           kLbaOffset;
}

int32_t MsfToLba(uint8_t minute, uint8_t second, uint8_t frame) {
    return minute * kFramesPerMinute + second * kFramesPerSecond + frame - kLbaOffset;
}

uint8_t BinaryToBcd(int32_t value) {
    const auto low = static_cast<uint8_t>(value);
    // Only the low byte of value is used: 42 gives 2 + 4 * 16 = 0x42, and 298 gives the same.
    return static_cast<uint8_t>(low % 10 + low / 10 * 16);
}

void SleepSeconds(int32_t seconds) {
    DriveClock().sleepMs(int64_t{seconds} * 1000);
}

int32_t MsfFieldToLba(const Msf& time) {
    return MsfFieldToFrames(time) - kLbaOffset;
}

int32_t MsfFieldToFrames(const Msf& time) {
    return time.minute * kFramesPerMinute + time.second * kFramesPerSecond + time.frame;
}

void SetMsfFromLba(Msf& time, int32_t lba) {
    LbaToMsf(lba, &time.minute, &time.second, &time.frame);
}

// LbaToMsf adds kLbaOffset back, so the fields hold the frame count directly; MsfFieldToFrames is
// the inverse.
void SetMsfFromFrames(Msf& time, int32_t frames) {
    SetMsfFromLba(time, frames - kLbaOffset);
}

void SetMsfParts(Msf& time, uint8_t minute, uint8_t second, uint8_t frame) {
    time = {minute, second, frame};
}

void RemoveBlanks(char* text) {
    if (!text)
        return;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != ' ')
            *out++ = *in;
    }
    *out = '\0';
}

// Factors 1 and 2 give codes 0 and 1, even factors 6 to 80 are kept, 0 and 99 give 99, -1 and
// 65535 give -1, and any other factor, such as 4, gives 2.
int32_t SpeedFactorToCode(int32_t factor) {
    if (factor == 0 || factor == 99)
        return 99;
    if (factor == 1)
        return 0;
    if (factor == 2)
        return 1;
    if (factor >= 6 && factor <= 80 && factor % 2 == 0)
        return factor;
    if (factor == -1 || factor == 65535)
        return -1;
    return 2;
}

// Codes 0 and 1 both give 2 and code 2 gives 4. Even codes 8 to 80 are kept, 99 and -1 or 65535
// pass through, and anything else, including 6, gives 6.
int32_t SpeedCodeToFactor(int32_t code) {
    if (code == 0 || code == 1)
        return 2;
    if (code == 2)
        return 4;
    if (code >= 8 && code <= 80 && code % 2 == 0)
        return code;
    if (code == 99)
        return 99;
    if (code == -1 || code == 65535)
        return -1;
    return 6;
}

// Returns the row whose last factor equals lastFactor, e.g. 8 is factors[4], giving {1, 2, 4, 6,
// 8, 0}. A factor not in the list gives the empty row {0}. The pointer refers to static storage.
const int32_t* FixedSpeedList(int32_t lastFactor) {
    const SpeedLists& lists = speedLists();
    for (int32_t length = 1; length <= kFixedFactors; ++length) {
        if (lists.factors[length - 1] == lastFactor)
            return lists.lists[length];
    }
    return lists.lists[0];
}

void FillTrackEntry(TrackEntry& entry, int16_t number, int16_t type, const Msf& start, const Msf& length,
                    const Msf& pregap, const std::array<uint8_t, 3>& extra, const Msf& end) {
    entry.number = number;
    entry.type = type;
    entry.start = start;
    entry.length = length;
    entry.end = end;
    entry.pregap = pregap;
    entry.extra = extra;
    entry.session = 1;
    setName(entry, number);
    // Types 1 to 3 get sector form 4 and all others 0; session is always 1.
    entry.sectorForm = type >= 1 && type <= 3 ? 4 : 0;
}

void FillTrackEntryFromLba(TrackEntry& entry, int16_t number, int16_t type, const Msf& start, int32_t length,
                           int32_t pregap) {
    Msf duration;
    Msf end;
    Msf gap;
    // duration holds length as raw frames, while end is the MSF of LBA length and so includes
    // kLbaOffset.
    SetMsfFromFrames(duration, length);
    SetMsfFromLba(end, length);
    SetMsfFromFrames(gap, pregap);
    FillTrackEntry(entry, number, type, start, duration, gap, {0, 0, 0}, end);
}

void InitDiscLayout(DiscLayout& layout) {
    // Resets every field, then names every entry Track00 with an empty second name.
    layout = DiscLayout{};
    for (TrackEntry& entry : layout.tracks)
        setName(entry, 0);
}

TrackEntry& GetTrackEntry(DiscLayout& layout, int32_t index) {
    // Any out-of-range index returns the entry at kMaxTracks instead of failing, so callers always
    // get a reference to write into.
    if (index < 0 || index >= layout.trackCount || index >= kMaxTracks)
        return layout.tracks[kMaxTracks];
    return layout.tracks[static_cast<size_t>(index)];
}

void SetDiscKind(DiscLayout& layout, uint16_t kind) {
    layout.discKind = kind;
    // The kind is stored for every value, but only kinds 3 and 4 convert tracks: each type-1 track
    // becomes type 2 with sector form 4.
    if (kind != 3 && kind != 4)
        return;
    for (int32_t i = 0; i < layout.trackCount && i < kMaxTracks; ++i) {
        TrackEntry& entry = layout.tracks[static_cast<size_t>(i)];
        if (entry.type == 1) {
            entry.type = 2;
            entry.sectorForm = 4;
        }
    }
}

void SetDiscTitle(DiscLayout& layout, const char* title) {
    std::snprintf(layout.title, sizeof layout.title, "%s", title ? title : "");
}

Msf GetTotalLength(const DiscLayout& layout) {
    int32_t total = 0;
    for (int32_t i = 0; i < layout.trackCount && i < kMaxTracks; ++i) {
        const TrackEntry& entry = layout.tracks[static_cast<size_t>(i)];
        total += MsfFieldToFrames(entry.length);
        // The first track's pregap is not counted; each later track adds its pregap.
        if (i > 0)
            total += MsfFieldToFrames(entry.pregap);
    }
    Msf length;
    SetMsfFromFrames(length, total);
    return length;
}

bool TestKonsistenz(DiscLayout& layout) {
    for (int32_t i = 0; i + 1 < layout.trackCount && i + 1 < kMaxTracks; ++i) {
        const TrackEntry& track = layout.tracks[static_cast<size_t>(i)];
        const TrackEntry& next = layout.tracks[static_cast<size_t>(i) + 1];
        // kLbaOffset is subtracted on both sides and cancels. The test is start plus length equals
        // the next start minus its pregap, e.g. start 1000 and length 500 need a next start of
        // 1650 when its pregap is 150. Zero or one track passes.
        const int64_t end = MsfFieldToFrames(track.start) + MsfFieldToFrames(track.length) - kLbaOffset;
        const int64_t begin = MsfFieldToFrames(next.start) - MsfFieldToFrames(next.pregap) - kLbaOffset;
        DriveTrace("TestKonsistenz; ende Track(%d): %lld, start Track(%d): %lld", i + 1, static_cast<long long>(end),
                   i + 2, static_cast<long long>(begin));
        if (end != begin)
            return false;
    }
    return true;
}

void AppendTrack(DiscLayout& layout, const TrackEntry& entry) {
    // A full table drops the entry without any error reaching the caller.
    if (layout.trackCount < 0 || layout.trackCount >= kMaxTracks)
        return;
    layout.tracks[static_cast<size_t>(layout.trackCount)] = entry;
    ++layout.trackCount;
}

}  // namespace drive_commands
