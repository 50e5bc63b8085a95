#pragma once
// The records the device classes share: minute-second-frame times (75 frames
// a second, LBA 0 at 00:02:00), track entries and the disc layout that the
// TOC readers fill and the disc-at-once writers read, speed codes and the
// fixed speed lists, and the write configuration.

#include <array>
#include <cstdint>

namespace drive_commands {

struct Msf {
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t frame = 0;
};

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr int32_t kFramesPerMinute = 4500;
inline constexpr int32_t kLbaOffset = 150;

// The absolute time of lba (lba + 150).
void LbaToMsf(int32_t lba, uint8_t* minute, uint8_t* second, uint8_t* frame);
// The low nibble plus ten times the high nibble of the byte taken as signed.
int32_t BcdToBinary(uint8_t value);
int32_t BcdMsfToLba(uint8_t minute, uint8_t second, uint8_t frame);
int32_t MsfToLba(uint8_t minute, uint8_t second, uint8_t frame);
uint8_t BinaryToBcd(int32_t value);
// Waits on the drive clock.
void SleepSeconds(int32_t seconds);
int32_t MsfFieldToLba(const Msf& time);
int32_t MsfFieldToFrames(const Msf& time);
// The absolute time of an LBA, and a duration of frames.
void SetMsfFromLba(Msf& time, int32_t lba);
void SetMsfFromFrames(Msf& time, int32_t frames);
void SetMsfParts(Msf& time, uint8_t minute, uint8_t second, uint8_t frame);
// Deletes every blank in place; nothing for null.
void RemoveBlanks(char* text);

// Speed factors (multiples of single speed) and the library's speed codes.
int32_t SpeedFactorToCode(int32_t factor);
int32_t SpeedCodeToFactor(int32_t code);
// The fixed list that ends with factor (1, 2, 4, or an even 6-80), ended by
// 0; the empty list {0} for any other factor.
const int32_t* FixedSpeedList(int32_t lastFactor);

inline constexpr int16_t kTrackAudio = 15;

struct TrackEntry {
    int16_t number = 0;
    // 1 data Mode 1; 2 and 3 data Mode 2; 15 audio.
    int16_t type = 0;
    Msf start{0, 2, 0};
    Msf length;
    Msf end;
    Msf pregap;
    std::array<uint8_t, 3> extra{};
    int16_t session = 1;
    char name[80] = "Track00";
    char secondName[80] = {};
    int16_t sectorForm = 0;
};

void FillTrackEntry(TrackEntry& entry, int16_t number, int16_t type, const Msf& start, const Msf& length,
                    const Msf& pregap, const std::array<uint8_t, 3>& extra, const Msf& end);
// Length and pre-gap in blocks; the end is the absolute time of the length.
void FillTrackEntryFromLba(TrackEntry& entry, int16_t number, int16_t type, const Msf& start, int32_t length,
                           int32_t pregap);

inline constexpr int32_t kMaxTracks = 99;

struct DiscLayout {
    int32_t head1 = 0;
    int32_t head2 = 0;
    int64_t head3 = 0;
    int32_t head4 = 0;
    int16_t trackCount = 0;
    // Entry 99 is the spare entry that every lookup out of range answers.
    std::array<TrackEntry, kMaxTracks + 1> tracks{};
    uint16_t discKind = 0;
    uint16_t sessionCount = 1;
    // 1 when another session can follow the last one.
    uint8_t appendable = 0;
    char title[100] = {};
    char secondText[100] = {};
};

void InitDiscLayout(DiscLayout& layout);
TrackEntry& GetTrackEntry(DiscLayout& layout, int32_t index);
// Kinds 3 and 4 turn Mode 1 data tracks into Mode 2 (sector form 4).
void SetDiscKind(DiscLayout& layout, uint16_t kind);
void SetDiscTitle(DiscLayout& layout, const char* title);
// The tracks' lengths and every pre-gap but the first, as a duration.
Msf GetTotalLength(const DiscLayout& layout);
// Whether every track ends where the next one's pre-gap begins.
bool TestKonsistenz(DiscLayout& layout);
// A track is appended at the track count (nothing when the layout is full).
void AppendTrack(DiscLayout& layout, const TrackEntry& entry);

struct WriteConfig {
    int16_t speedCode = -1;
    uint8_t testWrite = 0;
    uint16_t blockLength = 0;
    uint8_t diskAtOnce = 0;
    std::array<uint8_t, 4> mediumFlags{};
    int16_t dataMode = 0;
    uint8_t reserved = 0;
    int32_t address = 0;
    std::array<uint8_t, 8> vendor{};
    uint16_t pauseLength = 0;
    uint8_t underrunProtection = 0;
};

}  // namespace drive_commands
