#pragma once
// An output device that plays nothing: it takes every format the devices
// take and consumes its queue at the open format's rate, measured on the
// framework's time manager (which tests replace). The stand-in where no
// sound device can be opened.

#include <cstdint>
#include <mutex>

#include "peru/CObject.h"
#include "peru/ITimeManager.h"
#include "peru/media/IAudioOutDevice.h"

namespace peru::media {

class CNullAudioOutDevice : public CObject, public IAudioOutDevice {
public:
    // The format it offers when asked for one it cannot take.
    CNullAudioOutDevice(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample,
                        const P<ITimeManager>& timeManager = getTimeManager());

    String getName() override;
    // The format asked for when the device can take it, else its own.
    P<CAudioFormat> createFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) override;
    P<CAudioFormat> getFormat() override;
    void open(const P<CAudioFormat>& format) override;
    void close() override;
    bool isOpen() override;
    int32_t getState() override;
    double getVolume() override;
    void setVolume(double volume) override;

    void startPlaying() override;
    void stopPlaying() override;
    void pausePlaying() override;
    int64_t getQueuedBytes() override;
    void write(const void* data, int32_t byteCount) override;

private:
    // Takes from the queue what has been played since the last look.
    void consume();

    std::mutex m_lock;  // guards every field below
    P<CAudioFormat> m_ownFormat;
    P<ITimeManager> m_timeManager;
    P<CAudioFormat> m_format;
    bool m_playing = false;
    int64_t m_queuedBytes = 0;
    // The time up to which the queue has been consumed, in microseconds.
    int64_t m_playedUntil = 0;
    double m_volume = 1.0;
};

} // namespace peru::media
