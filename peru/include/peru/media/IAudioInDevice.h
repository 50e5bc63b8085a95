#pragma once
// An audio input device. While it captures, the device's own thread hands
// every block to each listener, then its levels.

#include "peru/media/IAudioDevice.h"
#include "peru/media/IAudioInDeviceListener.h"

namespace peru::media {

class IAudioInDevice : public virtual IAudioDevice {
public:
    // The device does not keep the listener alive; it removes itself first.
    virtual void addListener(IAudioInDeviceListener* listener) = 0;
    // Null is ignored. No call reaches the listener after this returns,
    // unless it is made on the device's thread itself.
    virtual void removeListener(IAudioInDeviceListener* listener) = 0;
    // Starts capturing on the open device.
    virtual void startCapture() = 0;
    // Stops capturing; blocks not yet delivered are dropped.
    virtual void stopCapture() = 0;
};

} // namespace peru::media
