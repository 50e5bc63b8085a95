/*
 * Reads, scales and writes PCM samples of 1 to 4 bytes, all little-endian, with 8-bit samples
 * stored unsigned around 128. Every operation decodes a sample to a signed int64 and, where
 * needed, encodes it back. The gain, silence and level functions take raw byte blocks and do not
 * allocate. checkOpenFormat and throwNotOpen give the devices their shared error messages.
 */
#include "audioSamples.h"

#include <cstdio>
#include <cstring>

#include "peru/media/CMediaException.h"

namespace peru::media {

namespace {

// The signed value of one sample and the full scale of its size.
int64_t sampleValue(const uint8_t* sample, int32_t bytesPerSample) {
    switch (bytesPerSample) {
    case 1:
        // An 8-bit 0x80 decodes to 0, 0x00 to -128 and 0xFF to 127.
        return int64_t(sample[0]) - 128;
    case 2:
        return int16_t(uint16_t(uint32_t(sample[0]) | uint32_t(sample[1]) << 8));
    case 3:
        // The three bytes go into the top of a 32-bit word, and the signed right shift carries the
        // sign down. For example, FF FF FF decodes to -1.
        return int32_t(uint32_t(sample[0]) << 8 | uint32_t(sample[1]) << 16 | uint32_t(sample[2]) << 24) >> 8;
    default:
        return int32_t(uint32_t(sample[0]) | uint32_t(sample[1]) << 8 | uint32_t(sample[2]) << 16 |
                       uint32_t(sample[3]) << 24);
    }
}

void storeSample(uint8_t* sample, int32_t bytesPerSample, int64_t value) {
    if (bytesPerSample == 1) {
        sample[0] = uint8_t(value + 128);
        return;
    }
    const uint32_t bits = uint32_t(value);
    for (int32_t i = 0; i < bytesPerSample; ++i) sample[i] = uint8_t(bits >> (8 * i));
}

double fullScale(int32_t bytesPerSample) {
    // This is 2^(bits-1), so 16-bit samples give 32768.
    return double(int64_t(1) << (8 * bytesPerSample - 1));
}

double levelOf(const uint8_t* sample, int32_t bytesPerSample) {
    const int64_t value = sampleValue(sample, bytesPerSample);
    // The magnitude against full scale makes -32768 at 16 bits exactly 1.0, while +32767 falls
    // just under it.
    return double(value < 0 ? -value : value) / fullScale(bytesPerSample);
}

} // namespace

void checkOpenFormat(const CAudioFormat& format) {
    const int32_t bits = format.getBitsPerSample();
    const int32_t bytes = format.getBytesPerSample();
    // A format of 3 bytes with 20 bits fails here, because the bits must fill the bytes.
    if (bytes < 1 || bytes > 4 || bits != bytes * 8) {
        char message[64];
        std::snprintf(message, sizeof message, "%d Bits are not supported", bits);
        throw CMediaException(String(message));
    }
    if (format.getSampleRate() <= 0 || format.getChannelCount() <= 0) {
        throw CMediaException(String("Invalid audio format"));
    }
}

void throwNotOpen() {
    throw CMediaException(String("The audio device is not open"));
}

void applyGain(uint8_t* data, size_t byteCount, int32_t bytesPerSample, double gain) {
    // A gain of 1 or more leaves the data untouched; no amplification is done.
    if (gain >= 1.0) return;
    // 16.16 fixed point keeps the per-sample work to integer arithmetic.
    const int64_t factor = int64_t(gain * 65536.0);
    const size_t step = size_t(bytesPerSample);
    // A trailing partial sample is left as it is.
    for (size_t offset = 0; offset + step <= byteCount; offset += step) {
        const int64_t value = sampleValue(data + offset, bytesPerSample);
        // With gain 0.5 the factor is 32768, so 1000 becomes 500. Division truncates toward zero
        // for negative values too.
        storeSample(data + offset, bytesPerSample, (value * factor) / 65536);
    }
}

void fillSilence(uint8_t* data, size_t byteCount, int32_t bytesPerSample) {
    std::memset(data, bytesPerSample == 1 ? 0x80 : 0, byteCount);
}

CVolumeInfo levelsOf(const uint8_t* block, size_t byteCount, const CAudioFormat& format) {
    const int32_t bytes = format.getBytesPerSample();
    // A block shorter than one sample reads as silent on both sides.
    if (byteCount < size_t(bytes)) return CVolumeInfo(0.0, 0.0);
    const double first = levelOf(block, bytes);
    // Only the first frame is measured. Mono, or a block holding just one sample, reports the same
    // level for both sides.
    if (format.getChannelCount() < 2 || byteCount < size_t(2 * bytes)) return CVolumeInfo(first, first);
    return CVolumeInfo(first, levelOf(block + bytes, bytes));
}

} // namespace peru::media
