#pragma once
// The media system over PortAudio. It alone starts and ends the PortAudio
// session (its devices keep the session alive); without a usable audio
// system it answers no devices and raises nothing.

#include <mutex>

#include "peru/CObject.h"
#include "peru/IArray.h"
#include "peru/media/ISystem.h"

namespace peru::media::win32 {

class CPortaudio;

class CSystem : public CObject, public ISystem {
public:
    CSystem();
    ~CSystem() override;
    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    P<IAudioOutDevice> getDefaultAudioOutDevice() override;
    P<IAudioOutDevice> createAudioOutDevice(int32_t flags) override;
    P<IArray> getAudioDevices() override;
    P<IArray> enumerateAudioInputDevices() override;

private:
    // m_listLock is held.
    void makeDeviceLists();

    P<CPortaudio> m_session;
    std::mutex m_listLock;  // guards the two lists
    P<IArray> m_devices;
    P<IArray> m_inputDevices;
};

} // namespace peru::media::win32
