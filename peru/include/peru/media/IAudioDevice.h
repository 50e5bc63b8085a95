#pragma once
// An audio device: it offers the formats it can play or record, is opened
// with one and closed again. Failures of the audio library raise
// CMediaException (win32::CPortaudioException for PortAudio's own errors).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/media/CAudioFormat.h"

namespace peru::media {

class IAudioDevice : public virtual IBase {
public:
    // The values of getState.
    static constexpr int32_t STATE_CLOSED = 0;
    // Playing or capturing.
    static constexpr int32_t STATE_RUNNING = 1;
    static constexpr int32_t STATE_OPEN = 2;

    virtual String getName() = 0;
    // The format the device supports nearest to the one asked for; null
    // when it supports none near it.
    virtual P<CAudioFormat> createFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) = 0;
    // The format the device was opened with; null while it is closed.
    virtual P<CAudioFormat> getFormat() = 0;
    // Opens the device's stream; an open device stays as it is. 8-, 16-,
    // 24- and 32-bit samples are taken (8-bit ones unsigned, the others
    // signed, little-endian); other sizes raise CMediaException
    // "%d Bits are not supported".
    virtual void open(const P<CAudioFormat>& format) = 0;
    // Stops an active stream and closes it.
    virtual void close() = 0;
    virtual bool isOpen() = 0;
    // STATE_CLOSED, STATE_RUNNING or STATE_OPEN.
    virtual int32_t getState() = 0;
    // The gain from 0 to 1 applied to the samples; 1 until set.
    virtual double getVolume() = 0;
    // Values outside 0 to 1 are taken as the nearer end.
    virtual void setVolume(double volume) = 0;
};

} // namespace peru::media
