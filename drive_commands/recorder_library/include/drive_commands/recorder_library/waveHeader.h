#pragma once
// The 44-byte header of a 16-bit stereo 44.1 kHz PCM WAV file, as written
// before a track saved from CD-DA.

#include <array>
#include <cstddef>
#include <cstdint>

namespace drive_commands {

class DC_File;

inline constexpr size_t kWaveHeaderSize = 44;
using WaveHeader = std::array<uint8_t, kWaveHeaderSize>;

void BuildWaveHeader(WaveHeader& header, uint32_t dataLength);
bool WriteWaveHeader(DC_File& target, const WaveHeader& header);

}  // namespace drive_commands
