#pragma once
// An audio output device: written bytes are queued and played in order.

#include <cstdint>

#include "peru/media/IAudioDevice.h"

namespace peru::media {

class IAudioOutDevice : public virtual IAudioDevice {
public:
    // Starts the stream of the open device; a playing device does nothing.
    virtual void startPlaying() = 0;
    // Stops the stream at once and empties the queue.
    virtual void stopPlaying() = 0;
    // Stops the stream and keeps the queue for the next start.
    virtual void pausePlaying() = 0;
    // The bytes written and not yet played; 0 when drained.
    virtual int64_t getQueuedBytes() = 0;
    // Appends a copy of the bytes to the queue, in the open format.
    virtual void write(const void* data, int32_t byteCount) = 0;
};

} // namespace peru::media
