/*
 * Converts interleaved 16-bit PCM between mono and stereo and between sample rates, consuming a
 * caller-supplied input area into an output area. Convert copies frames when the rates match.
 * Otherwise it resamples with linear interpolation in 16.16 fixed point and carries the fractional
 * position in m_phase across calls, so input can arrive in pieces. Both paths advance the pointers
 * and counts in place, and Convert reports how far each moved.
 */
#include "drive_commands/recorder_library/PcmConverter.h"

#include <algorithm>

namespace drive_commands {
namespace {

// 1.0 in 16.16 fixed point, used for the resampling phase and step.
constexpr uint32_t kOne = 65536;

bool isChannelCount(int32_t channels) {
    return channels == 1 || channels == 2;
}

}  // namespace

void PcmConverter::Init() {
    m_inputRate = 44100;
    m_inputChannels = 2;
    m_input = nullptr;
    m_inputFrames = 0;
    m_outputRate = 44100;
    m_outputChannels = 2;
    m_output = nullptr;
    m_outputFrames = 0;
    m_phase = 0;
}

void PcmConverter::SetInput(const int16_t* samples, int32_t frames) {
    m_input = samples;
    // A null area or a negative count is treated as zero frames.
    m_inputFrames = samples ? std::max(frames, 0) : 0;
}

void PcmConverter::SetOutput(int16_t* samples, int32_t frames) {
    m_output = samples;
    m_outputFrames = samples ? std::max(frames, 0) : 0;
}

bool PcmConverter::SetInputChannels(int32_t channels) {
    if (!isChannelCount(channels))
        return false;
    m_inputChannels = channels;
    return true;
}

bool PcmConverter::SetOutputChannels(int32_t channels) {
    if (!isChannelCount(channels))
        return false;
    m_outputChannels = channels;
    return true;
}

// A rate out of range is refused and the previous rate stays.
bool PcmConverter::SetInputRate(int32_t rate) {
    if (rate < 100 || rate > 44100)
        return false;
    m_inputRate = rate;
    return true;
}

bool PcmConverter::SetOutputRate(int32_t rate) {
    if (rate < 100 || rate > 44099)
        return false;
    m_outputRate = rate;
    return true;
}

void PcmConverter::Convert(int32_t* framesConsumed, int32_t* framesProduced) {
    const int32_t inputBefore = m_inputFrames;
    const int32_t outputBefore = m_outputFrames;
    if (m_inputRate == m_outputRate) {
        copyFrames(std::min(m_inputFrames, m_outputFrames));
    } else {
        resample();
    }
    if (framesConsumed)
        *framesConsumed = inputBefore - m_inputFrames;
    if (framesProduced)
        *framesProduced = outputBefore - m_outputFrames;
}

int16_t PcmConverter::inputSample(int32_t frame, int32_t channel) const {
    // A channel past the input's last one reads the last, so mono input feeds both left and right.
    return m_input[frame * m_inputChannels + std::min(channel, m_inputChannels - 1)];
}

void PcmConverter::writeFrame(int32_t left, int32_t right) {
    if (m_outputChannels == 1) {
        // Stereo is mixed down; a mono sample comes as both values and stays.
        *m_output = static_cast<int16_t>((left + right) >> 1);
    } else {
        m_output[0] = static_cast<int16_t>(left);
        m_output[1] = static_cast<int16_t>(right);
    }
    m_output += m_outputChannels;
    --m_outputFrames;
}

void PcmConverter::copyFrames(int32_t frames) {
    // Clearing the phase makes a later resample start on a whole frame.
    m_phase = 0;
    if (frames == 0)
        return;
    for (int32_t frame = 0; frame < frames; ++frame)
        writeFrame(inputSample(frame, 0), inputSample(frame, 1));
    m_input += frames * m_inputChannels;
    m_inputFrames -= frames;
}

void PcmConverter::resample() {
    // Input frames advanced per output frame in 16.16 form; e.g. 44100 to 22050 gives 131072, two
    // input frames per output frame.
    const uint32_t step = static_cast<uint32_t>((int64_t{m_inputRate} * kOne) / m_outputRate);
    while (m_outputFrames > 0) {
        // Whole frames in the phase are skipped. If the input runs out first, the phase keeps the
        // remainder, and the skip continues into the next input area.
        if (m_phase >= kOne) {
            const uint32_t skip = m_phase >> 16;
            if (skip >= static_cast<uint32_t>(m_inputFrames)) {
                if (m_inputFrames > 0)
                    m_input += m_inputFrames * m_inputChannels;
                m_phase -= static_cast<uint32_t>(m_inputFrames) * kOne;
                m_inputFrames = 0;
                return;
            }
            m_input += skip * m_inputChannels;
            m_inputFrames -= static_cast<int32_t>(skip);
            m_phase &= kOne - 1;
        }
        // An output frame needs an input frame at the pointer; without one the
        // conversion waits for the next input area.
        if (m_inputFrames == 0)
            return;
        int32_t samples[2];
        for (int32_t channel = 0; channel < 2; ++channel) {
            const int64_t s0 = inputSample(0, channel);
            // Blends the current and next frame by the fractional phase; e.g. phase 32768 averages
            // them. On the last frame of an area, the current frame is used alone.
            if (m_phase != 0 && m_inputFrames > 1) {
                const int64_t s1 = inputSample(1, channel);
                samples[channel] = static_cast<int32_t>((s0 * (kOne - m_phase) + s1 * m_phase) >> 16);
            } else {
                samples[channel] = static_cast<int32_t>(s0);
            }
        }
        writeFrame(samples[0], samples[1]);
        m_phase += step;
    }
}

}  // namespace drive_commands
