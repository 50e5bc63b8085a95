#pragma once
// Converts 16-bit PCM between sample rates and between mono and stereo, in
// pieces: the caller sets an input and an output area, converts, and sets
// the next areas. A frame is one sample (mono) or left then right (stereo).

#include <cstdint>

namespace drive_commands {

class PcmConverter {
public:
    PcmConverter() { Init(); }

    // 44100 Hz stereo in and out, no areas, phase 0.
    void Init();
    // frames below 0 count as none.
    void SetInput(const int16_t* samples, int32_t frames);
    void SetOutput(int16_t* samples, int32_t frames);
    // 1 or 2; anything else answers false and changes nothing.
    bool SetInputChannels(int32_t channels);
    bool SetOutputChannels(int32_t channels);
    // 100 to 44100 Hz.
    bool SetInputRate(int32_t rate);
    // 100 to 44099 Hz: 44100 is the starting value and is refused.
    bool SetOutputRate(int32_t rate);

    // Converts as much as the areas allow; both areas move on. Either out
    // value may be null.
    void Convert(int32_t* framesConsumed, int32_t* framesProduced);

private:
    void copyFrames(int32_t frames);
    void resample();
    int16_t inputSample(int32_t frame, int32_t channel) const;
    void writeFrame(int32_t left, int32_t right);

    int32_t m_inputRate;
    int32_t m_inputChannels;
    const int16_t* m_input;
    int32_t m_inputFrames;
    int32_t m_outputRate;
    int32_t m_outputChannels;
    int16_t* m_output;
    int32_t m_outputFrames;
    // 16.16 fixed point: where the next output frame lies behind m_input.
    uint32_t m_phase;
};

}  // namespace drive_commands
