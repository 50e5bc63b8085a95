#pragma once
// The drive's write buffer: WRITE data fills it, recording drains it at the
// write speed from the first WRITE until the data is flushed. A WRITE that
// finds no room waits (on the virtual clock) until enough has drained. When
// recording finds the buffer empty while the host still has data to send,
// the buffer "ran dry": the next WRITE is an underrun.

#include <cstdint>

namespace simdrive {

class WriteBuffer {
public:
    explicit WriteBuffer(int64_t capacity) : capacity_(capacity) {}

    // Takes a WRITE's bytes; answers how long the command waits for room (µs).
    int64_t fill(int64_t bytes, int64_t nowUs, int64_t bytesPerSecond);
    // Microseconds until the buffer is empty (SYNCHRONIZE CACHE waits that long).
    int64_t drainTime(int64_t nowUs);
    bool ranDry(int64_t nowUs);
    // Recording stops (flushed, closed, failed); an empty buffer is no underrun then.
    void stop();
    // The drive paused on an empty buffer and goes on with the next data.
    void resume();
    int64_t level(int64_t nowUs);
    int64_t capacity() const { return capacity_; }

private:
    void update(int64_t nowUs);

    int64_t capacity_;
    double level_ = 0;
    int64_t updatedUs_ = 0;
    int64_t rate_ = 0;  // bytes per second while recording
    bool recording_ = false;
    bool dry_ = false;
};

}  // namespace simdrive
