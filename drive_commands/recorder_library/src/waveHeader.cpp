/*
 * Builds the 44-byte header of a RIFF/WAVE file holding 16-bit stereo PCM at 44100 Hz, with a
 * given sample-data length. WriteWaveHeader then writes that header to a DC_File in one call and
 * returns that call's result.
 */
#include "drive_commands/recorder_library/waveHeader.h"

#include <cstring>

#include "drive_commands/recorder_library/DC_File.h"

namespace drive_commands {
namespace {

// Stores value lowest byte first in width bytes, so 16 with width 2 becomes 0x10, 0x00.
void putLittleEndian(uint8_t* bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void BuildWaveHeader(WaveHeader& header, uint32_t dataLength) {
    uint8_t* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts every byte after this field: 36 header bytes plus the samples.
    putLittleEndian(h + 4, dataLength + 36, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLittleEndian(h + 16, 16, 4);
    putLittleEndian(h + 20, 1, 2);
    putLittleEndian(h + 22, 2, 2);
    putLittleEndian(h + 24, 44100, 4);
    // 44100 frames of 4 bytes each give 176400 bytes a second; the 4 below is that frame size.
    putLittleEndian(h + 28, 176400, 4);
    putLittleEndian(h + 32, 4, 2);
    putLittleEndian(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    putLittleEndian(h + 40, dataLength, 4);
}

bool WriteWaveHeader(DC_File& target, const WaveHeader& header) {
    return target.Write(header.data(), kWaveHeaderSize);
}

}  // namespace drive_commands
