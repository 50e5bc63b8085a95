#pragma once
// The capture side of an input device: the audio callback pushes samples
// into a byte ring without locking or allocating, and the capture's own
// thread (the device's thread) drains it in blocks of 20 ms and calls each
// listener with the block and then its levels. A listener that answers
// false (or throws) ends the capture; the thread then stops and push
// answers false, so the callback can end the stream.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "peru/CObject.h"
#include "peru/IThread.h"
#include "peru/TFrailArray.h"
#include "peru/media/CAudioFormat.h"
#include "peru/media/IAudioInDeviceListener.h"
#include "CByteRing.h"
#include "IAudioCaptureSource.h"

namespace peru::media {

class CAudioCapture : public CObject {
public:
    CAudioCapture() = default;
    ~CAudioCapture() override;

    void addListener(IAudioInDeviceListener* listener);
    void removeListener(IAudioInDeviceListener* listener);

    // Starts the thread for the format, after ending an earlier one. With a
    // source the thread reads from it; without one the samples come by push.
    void start(const P<CAudioFormat>& format, const P<IAudioCaptureSource>& source);
    // Ends the capture and waits for the thread, unless called on it.
    void stop();
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    // The volume (0 to 1) applied to the blocks before they are delivered.
    void setGain(double gain) { m_gain = gain; }
    // The audio callback's side: false once the capture has ended. Bytes
    // that do not fit are dropped.
    bool push(const void* samples, size_t byteCount);

private:
    static constexpr int POLL_INTERVAL_MS = 5;

    void deliverBlocks();
    // Hands one block to every listener; false when one ended the capture.
    bool deliver(uint8_t* block, size_t byteCount);
    void joinThread();

    std::recursive_mutex m_listenersLock;  // guards m_listeners, held while they are called
    TFrailArray<IAudioInDeviceListener> m_listeners;

    std::mutex m_lock;  // guards m_thread, m_threadId and m_stopping
    std::condition_variable m_wake;
    P<IThread> m_thread;
    std::thread::id m_threadId;
    bool m_stopping = false;
    std::atomic<bool> m_running{false};
    std::atomic<double> m_gain{1.0};

    // Set up by start while no thread and no callback runs.
    std::unique_ptr<CByteRing> m_ring;
    P<CAudioFormat> m_format;
    P<IAudioCaptureSource> m_source;
    std::vector<uint8_t> m_block;
};

} // namespace peru::media
