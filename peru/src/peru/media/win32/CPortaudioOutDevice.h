#pragma once
// An output device over PortAudio. Written bytes go to the play queue; the
// stream's callback copies queued bytes out, applies the volume and fills
// what is missing with silence.

#include <memory>

#include "peru/media/IAudioOutDevice.h"
#include "../CAudioPlayQueue.h"
#include "CPortaudioDevice.h"

namespace peru::media::win32 {

class CPortaudioOutDevice : public CPortaudioDevice, public IAudioOutDevice {
public:
    CPortaudioOutDevice(const P<CPortaudio>& session, PaDeviceIndex index);
    ~CPortaudioOutDevice() override;

    void startPlaying() override;
    void stopPlaying() override;
    void pausePlaying() override;
    int64_t getQueuedBytes() override;
    void write(const void* data, int32_t byteCount) override;

protected:
    int process(const void* input, void* output, unsigned long frameCount) override;
    bool isRunning() override { return m_playing; }
    void setUp(const P<CAudioFormat>& format) override;
    void tearDown() override;

private:
    // The following are guarded by m_lock; the callback reads them while
    // the stream is open, during which they do not change.
    std::unique_ptr<CAudioPlayQueue> m_queue;
    bool m_playing = false;
    size_t m_frameBytes = 0;
    int32_t m_bytesPerSample = 0;
};

} // namespace peru::media::win32
