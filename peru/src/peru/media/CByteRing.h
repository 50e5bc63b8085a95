#pragma once
// A byte ring for one producer thread and one consumer thread: each side
// only reads the other's counter and advances its own, so neither locks nor
// allocates. The storage is made once, at construction.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace peru::media {

class CByteRing {
public:
    // The capacity is rounded up to a power of two.
    explicit CByteRing(size_t capacity);

    size_t getCapacity() const { return m_mask + 1; }
    // Bytes the consumer can take now.
    size_t getFill() const;
    // Producer side: stores what fits, returns how much that was.
    size_t write(const uint8_t* data, size_t count);
    // Consumer side: takes at most count bytes.
    size_t read(uint8_t* target, size_t count);
    // Empties the ring; only while neither side runs.
    void clear();

private:
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_mask;
    // Monotonic counts of bytes written and read.
    std::atomic<size_t> m_written{0};
    std::atomic<size_t> m_read{0};
};

} // namespace peru::media
