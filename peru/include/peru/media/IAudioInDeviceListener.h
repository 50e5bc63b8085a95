#pragma once
// Receives what an audio input device captures, on the device's own thread.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/media/CVolumeInfo.h"

namespace peru::media {

class IAudioInDeviceListener : public virtual IBase {
public:
    // A captured block in the capture format; false stops the capture.
    virtual bool onAudioData(const void* samples, int32_t byteCount) = 0;
    // The input levels of the block just delivered.
    virtual void onVolumeInfo(CVolumeInfo* levels) = 0;
};

} // namespace peru::media
