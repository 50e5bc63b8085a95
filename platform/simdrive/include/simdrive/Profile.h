#pragma once
// The MMC profiles the simulator plays (GET CONFIGURATION profile numbers) and
// what each implies for recording: family, block grouping, how it is written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simdrive {

enum class Profile : uint16_t {
    CdRom = 0x08,
    CdR = 0x09,
    CdRw = 0x0A,
    DvdRom = 0x10,
    DvdMinusR = 0x11,
    DvdRam = 0x12,
    DvdMinusRwRestricted = 0x13,
    DvdMinusRwSequential = 0x14,
    DvdMinusRDualLayer = 0x15,
    DvdPlusRw = 0x1A,
    DvdPlusR = 0x1B,
    DvdPlusRDualLayer = 0x2B,
    BdRom = 0x40,
    BdR = 0x41,
    BdRe = 0x43,
};

enum class Family { Cd, Dvd, Bd };

// How a medium takes data.
enum class Recording {
    ReadOnly,      // pressed: complete from the start
    Sequential,    // sessions and tracks written at next writable addresses
    RandomAccess,  // formatted, then overwritten anywhere
};

struct ProfileTraits {
    Profile profile;
    const char* name;        // the name medium.json uses
    Family family;
    Recording recording;
    bool erasable;           // BLANK or FORMAT can make it new again
    int layers;
    int64_t capacity;        // nominal user blocks
    int blockingFactor;      // 1 CD, 16 DVD (ECC block), 32 BD (cluster)
    uint8_t bookType;        // DVD book type of the physical format, 0 otherwise
    bool usesWriteParameters;  // mode page 05h governs writing (CD, DVD-R, DVD-RW)
};

const ProfileTraits& traitsOf(Profile profile);
std::optional<Profile> profileByName(std::string_view name);
std::optional<Profile> profileByNumber(uint16_t number);
const std::vector<Profile>& allProfiles();

inline bool isCd(Profile p) { return traitsOf(p).family == Family::Cd; }
inline bool isDvd(Profile p) { return traitsOf(p).family == Family::Dvd; }
inline bool isBd(Profile p) { return traitsOf(p).family == Family::Bd; }

}  // namespace simdrive
