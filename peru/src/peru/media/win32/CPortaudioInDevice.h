#pragma once
// An input device over PortAudio. The stream's callback pushes what it
// captures into the capture's ring; the capture's thread delivers it.

#include "peru/media/IAudioInDevice.h"
#include "../CAudioCapture.h"
#include "CPortaudioDevice.h"

namespace peru::media::win32 {

class CPortaudioInDevice : public CPortaudioDevice, public IAudioInDevice {
public:
    CPortaudioInDevice(const P<CPortaudio>& session, PaDeviceIndex index);
    ~CPortaudioInDevice() override;

    void addListener(IAudioInDeviceListener* listener) override { m_capture->addListener(listener); }
    void removeListener(IAudioInDeviceListener* listener) override { m_capture->removeListener(listener); }
    void startCapture() override;
    void stopCapture() override;
    void setVolume(double volume) override;

protected:
    int process(const void* input, void* output, unsigned long frameCount) override;
    bool isRunning() override { return m_capture->isRunning(); }
    void setUp(const P<CAudioFormat>& format) override;
    void tearDown() override {}
    void beforeClose() override { stopCapture(); }

private:
    P<CAudioCapture> m_capture;
    size_t m_frameBytes = 0;  // guarded by m_lock; fixed while the stream is open
};

} // namespace peru::media::win32
