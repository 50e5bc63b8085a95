#pragma once
// The speed arithmetic the capability records, the write-speed lists and the
// write set-up share: rates and factors by the 1x rate of the disc family,
// the speed-step lists a write speed snaps to, the speed rows the capability
// records point at, the read-speed ladders and the conversion of a factor
// between disc types.

#include <cstdint>

namespace drive_commands {

// rate / the 1x rate of the disc type's family.
double SpeedFactorFromRate(double rate, int32_t discType);
// factor x the 1x rate, truncated.
int32_t RateFromSpeedFactor(double factor, int32_t discType);

// The rate of the nearest entry of the disc type's speed-step list (CD-R and
// CD-RW, DVD-RAM, the other writable DVDs) when the rate's factor lies within
// 0.11 of it, else 0; any other disc type answers the rate unchanged.
int32_t SnapWriteSpeed(int32_t discType, int32_t rate);

// Rows of 1, 2, 4, 6, ... 78: row r holds the first r values and 0.
inline constexpr int32_t kSpeedRowCount = 41;
// The highest row whose largest value is not above value (row 0, empty, when
// value is below 1).
const int32_t* FindSpeedRow(int32_t value);
const double* FindSpeedRow(double value);
int32_t SpeedRowIndex(const int32_t* row);
int32_t SpeedRowIndex(const double* row);

// Zero-terminated lists of speed factors, ended by an empty list.
using SpeedLadder = const int32_t* const*;
SpeedLadder CdReadSpeedLadder();
SpeedLadder DvdReadSpeedLadder();
// The list whose largest entry is nearest to speed, null when no list comes
// nearer than speed itself.
const int32_t* PickClosestSpeedList(SpeedLadder lists, int32_t speed);

// The factor of the source disc type as the equivalent factor of the target,
// rounded down to a step (1 at least). Outside DiscTypes 0-8 the factor is
// answered unchanged.
double RoundSpeedFactor(int32_t sourceType, double factor, int32_t targetType);

}  // namespace drive_commands
