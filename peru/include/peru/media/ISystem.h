#pragma once
// The process-wide media system, getGlobalObject<media::ISystem>(): the
// machine's audio devices.

#include <cstdint>

#include "peru/IArray.h"
#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"
#include "peru/media/IAudioOutDevice.h"

namespace peru::media {

class ISystem : public virtual IBase {
public:
    // A new device on the default output; null when there is none.
    virtual P<IAudioOutDevice> getDefaultAudioOutDevice() = 0;
    // A new device on the default output, also when there is none: opening
    // it then raises win32::CPortaudioException. Callers pass 1 as flags,
    // which nothing reads.
    virtual P<IAudioOutDevice> createAudioOutDevice(int32_t flags) = 0;
    // The list of all devices (IAudioDevice entries, an output device and
    // an input device each for a device that does both; the input devices
    // answer IAudioInDevice), made once and kept.
    virtual P<IArray> getAudioDevices() = 0;
    // The list of the input devices, made again with the devices present
    // now when no stream of the process is open, else the one kept.
    virtual P<IArray> enumerateAudioInputDevices() = 0;
};

} // namespace peru::media

namespace peru {

// Makes a media::win32::CSystem.
template <>
P<media::ISystem>& createGlobalObject<media::ISystem>(P<media::ISystem>& object);

} // namespace peru
