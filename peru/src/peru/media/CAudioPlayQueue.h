#pragma once
// The play queue of an output device. Written blocks wait in a list; a
// feeder thread moves them into a byte ring, and the audio callback takes
// them from the ring without locking or allocating. The queued byte count
// covers both: written and not yet taken by the callback.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "peru/IThread.h"
#include "peru/P.h"
#include "CByteRing.h"

namespace peru::media {

class CAudioPlayQueue {
public:
    // The ring holds ringBytes (rounded up to a power of two); the feeder
    // runs until the queue is destroyed.
    explicit CAudioPlayQueue(size_t ringBytes);
    ~CAudioPlayQueue();
    CAudioPlayQueue(const CAudioPlayQueue&) = delete;
    CAudioPlayQueue& operator=(const CAudioPlayQueue&) = delete;

    void append(const void* data, int32_t byteCount);
    int64_t getQueuedBytes() const;
    // The callback's side: copies at most count queued bytes to target and
    // answers how many.
    size_t take(uint8_t* target, size_t count);
    // Drops everything queued; only while the callback does not run.
    void clear();

private:
    // How often the feeder looks whether the callback made room.
    static constexpr int FEED_INTERVAL_MS = 5;

    void feed();
    // Moves what fits from the list into the ring; m_lock is held.
    void moveIntoRing();

    CByteRing m_ring;
    std::mutex m_lock;  // guards m_blocks, m_frontOffset and m_stopping
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_blocks;
    size_t m_frontOffset = 0;
    bool m_stopping = false;
    std::atomic<int64_t> m_written{0};
    std::atomic<int64_t> m_played{0};
    P<IThread> m_feeder;
};

} // namespace peru::media
