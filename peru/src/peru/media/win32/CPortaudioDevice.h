#pragma once
// What the PortAudio input and output devices share: the device's identity
// across PortAudio sessions, its formats, opening and closing its stream
// under the session's lock, and the volume.

#include <portaudio.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "peru/CObject.h"
#include "peru/media/IAudioDevice.h"
#include "peru/media/win32/IWin32AudioDevice.h"
#include "CPortaudio.h"

namespace peru::media::win32 {

class CPortaudioDevice : public CObject, public virtual IAudioDevice, public IWin32AudioDevice {
public:
    ~CPortaudioDevice() override;

    String getName() override;
    P<CAudioFormat> createFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) override;
    P<CAudioFormat> getFormat() override;
    void open(const P<CAudioFormat>& format) override;
    void close() override;
    bool isOpen() override;
    int32_t getState() override;
    double getVolume() override { return m_volume.load(); }
    void setVolume(double volume) override;
    int32_t getApiKind() override { return API_OTHER; }

protected:
    // index paNoDevice makes a device that cannot be opened.
    CPortaudioDevice(const P<CPortaudio>& session, PaDeviceIndex index, bool input);

    // The stream's callback on the audio thread; must neither lock nor
    // allocate.
    virtual int process(const void* input, void* output, unsigned long frameCount) = 0;
    // Whether the stream is playing or capturing; m_lock is held.
    virtual bool isRunning() = 0;
    // Made ready before the stream is opened and torn down after it is
    // closed; m_lock is held.
    virtual void setUp(const P<CAudioFormat>& format) = 0;
    virtual void tearDown() = 0;
    // Runs first in close(), without m_lock.
    virtual void beforeClose() {}

    // Starts or stops the open stream under the session's lock. Stopping
    // with abort drops what the stream still holds.
    void startStream();
    void stopStream(bool abort);

    // Guards m_stream, m_format and the state of the subclasses. PortAudio
    // calls take the session's lock after it.
    std::mutex m_lock;
    P<CPortaudio> m_session;
    PortaudioDeviceId m_id;
    PaStream* m_stream = nullptr;
    P<CAudioFormat> m_format;
    std::atomic<double> m_volume{1.0};

private:
    static int streamCallback(const void* input, void* output, unsigned long frameCount,
                              const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* device);
    void closeStream();
};

} // namespace peru::media::win32
