#pragma once
// A PCM sample format: sample rate, channel count and the size of one
// sample in bytes and in bits.

#include <cstdint>

#include "peru/CObject.h"

namespace peru::media {

class CAudioFormat : public CObject {
public:
    // Bits per sample are bytes per sample times 8.
    CAudioFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample);
    CAudioFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample, int32_t bitsPerSample);

    int32_t getSampleRate() const { return m_sampleRate; }
    int32_t getChannelCount() const { return m_channelCount; }
    int32_t getBytesPerSample() const { return m_bytesPerSample; }
    int32_t getBitsPerSample() const { return m_bitsPerSample; }
    // The bytes of one sample of every channel.
    int32_t getFrameBytes() const { return m_channelCount * m_bytesPerSample; }
    bool equals(const CAudioFormat& other) const;

private:
    int32_t m_sampleRate;
    int32_t m_channelCount;
    int32_t m_bytesPerSample;
    int32_t m_bitsPerSample;
};

} // namespace peru::media
