#pragma once
// An input device that captures a PCM WAV file, for tests of what consumes
// captured audio: it delivers the file's samples in the file's format, at
// real-time pace or as fast as they are read, on its own thread, and ends
// the capture after the last (possibly shorter) block.

#include <cstdint>
#include <mutex>

#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/media/IAudioInDevice.h"

namespace peru::media {

class CAudioCapture;

class CWaveFileAudioInDevice : public CObject, public IAudioInDevice {
public:
    // Reads the file's header at once: CMediaException for a file that is
    // no PCM WAV file, the stream's errors for one that cannot be read.
    CWaveFileAudioInDevice(const P<IURI>& file, bool realTime);
    ~CWaveFileAudioInDevice() override;

    // The file name.
    String getName() override;
    // The file's format, whatever is asked.
    P<CAudioFormat> createFormat(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample) override;
    P<CAudioFormat> getFormat() override;
    // Only the file's format opens the device; others raise CMediaException.
    void open(const P<CAudioFormat>& format) override;
    void close() override;
    bool isOpen() override;
    int32_t getState() override;
    double getVolume() override;
    void setVolume(double volume) override;

    void addListener(IAudioInDeviceListener* listener) override;
    void removeListener(IAudioInDeviceListener* listener) override;
    // Starts from the beginning of the file each time.
    void startCapture() override;
    void stopCapture() override;

private:
    P<IURI> m_file;
    bool m_realTime;
    P<CAudioFormat> m_fileFormat;
    P<CAudioCapture> m_capture;
    std::mutex m_lock;  // guards m_open and m_volume
    bool m_open = false;
    double m_volume = 1.0;
};

} // namespace peru::media
