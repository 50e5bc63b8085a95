/*
 * Parses a RIFF WAVE header from a stream up to the first sample byte and yields its format and
 * data length. The outer loop walks the chunk headers and hands "fmt " chunks to a validating
 * reader. It skips other chunks, including their pad byte. It stops at "data", which must come
 * after a format. Every rejection raises the same exception prefix with a short reason.
 */
#include "waveFile.h"

#include <cstring>

#include "peru/createObject.h"
#include "peru/media/CMediaException.h"

namespace peru::media {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int32_t MAX_CHANNELS = 32;
// A rate above this bound is rejected as a bad sample rate.
constexpr uint32_t MAX_SAMPLE_RATE = 1536000;
// Chunks before "data" are skipped; more than this many is no WAV file.
constexpr int MAX_CHUNKS = 64;

uint16_t le16(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

uint32_t le32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

[[noreturn]] void throwNotPCM(const char* why) {
    throw CMediaException(String("The file is no PCM WAV file: ") + why);
}

void skipBytes(IInStream& stream, uint64_t count) {
    while (count > 0) {
        // stream.skip takes an int32, so large counts are skipped in steps of at most 2^30 bytes.
        const int32_t part = count > 0x40000000u ? 0x40000000 : int32_t(count);
        stream.skip(part);
        count -= uint64_t(part);
    }
}

P<CAudioFormat> readFormatChunk(IInStream& stream, uint32_t size) {
    // The 1024-byte bound matches the stack buffer below; 16 bytes is the plain PCM layout.
    if (size < 16 || size > 1024) throwNotPCM("bad format chunk");
    uint8_t chunk[1024];
    stream.read(chunk, int32_t(size));
    uint16_t tag = le16(chunk);
    if (tag == FORMAT_EXTENSIBLE) {
        if (size < 40) throwNotPCM("bad extensible format chunk");
        // In the extensible form, the sub-format's first two bytes at offset 24 carry the real
        // format tag.
        tag = le16(chunk + 24);
    }
    if (tag != FORMAT_PCM) throwNotPCM("not PCM");
    const int32_t channels = le16(chunk + 2);
    const uint32_t rate = le32(chunk + 4);
    const int32_t blockAlign = le16(chunk + 12);
    const int32_t bits = le16(chunk + 14);
    if (channels < 1 || channels > MAX_CHANNELS) throwNotPCM("bad channel count");
    if (rate < 1 || rate > MAX_SAMPLE_RATE) throwNotPCM("bad sample rate");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) throwNotPCM("bad sample size");
    // For example, 2 channels of 16 bits must give a block alignment of 4.
    if (blockAlign != channels * bits / 8) throwNotPCM("bad block alignment");
    // Odd-sized chunks are followed by one pad byte.
    if (size % 2 == 1) stream.skip(1);
    return createObject<CAudioFormat>(__FILE__, __LINE__, int32_t(rate), channels, bits / 8);
}

} // namespace

WaveFileLayout readWaveHeader(IInStream& stream) {
    uint8_t riff[12];
    stream.read(riff, 12);
    // Bytes 4 to 7 (the RIFF size) are not checked.
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) throwNotPCM("no RIFF WAVE form");
    WaveFileLayout layout;
    for (int chunks = 0; chunks < MAX_CHUNKS; ++chunks) {
        uint8_t header[8];
        stream.read(header, 8);
        const uint32_t size = le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // A second "fmt " chunk replaces the first, and it still counts toward MAX_CHUNKS.
            layout.format = readFormatChunk(stream, size);
            continue;
        }
        if (std::memcmp(header, "data", 4) == 0) {
            if (!layout.format) throwNotPCM("data before format");
            // The size excludes any pad byte, and the stream is left at the first sample.
            layout.dataBytes = size;
            return layout;
        }
        // The odd-size pad byte is skipped together with the chunk body.
        skipBytes(stream, uint64_t(size) + (size % 2));
    }
    throwNotPCM("no data chunk");
}

} // namespace peru::media
