#pragma once
// Work on PCM samples in the formats the devices take: 8-bit unsigned,
// 16-, 24- and 32-bit signed little-endian. The functions that run in an
// audio callback neither lock nor allocate.

#include <cstddef>
#include <cstdint>

#include "peru/media/CAudioFormat.h"
#include "peru/media/CVolumeInfo.h"

namespace peru::media {

// A format a device can be opened with: 1 to 4 bytes a sample with 8 bits
// each, at least one channel and a positive rate. Raises CMediaException
// "%d Bits are not supported" for other sample sizes.
void checkOpenFormat(const CAudioFormat& format);
// Raises CMediaException "The audio device is not open".
[[noreturn]] void throwNotOpen();

// Scales every sample by gain (0 to 1).
void applyGain(uint8_t* data, size_t byteCount, int32_t bytesPerSample, double gain);
// Writes silence: 0x80 for 8-bit samples, zero for the others.
void fillSilence(uint8_t* data, size_t byteCount, int32_t bytesPerSample);
// The levels of a block of at least one frame.
CVolumeInfo levelsOf(const uint8_t* block, size_t byteCount, const CAudioFormat& format);

} // namespace peru::media
