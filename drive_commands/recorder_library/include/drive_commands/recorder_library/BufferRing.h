#pragma once
// The ring of buffers between the reading and the writing side of a track
// write: filled at the write index, sent from the read index. One buffer
// always stays empty, so a ring of count buffers holds count - 1 chunks.

#include <cstdint>
#include <memory>
#include <vector>

namespace drive_commands {

class BufferRing {
public:
    // count buffers of bytes bytes each, zero-filled.
    bool Create(uint16_t count, uint32_t bytes);
    void Destroy();
    bool IsEmpty() const { return m_readIndex == m_writeIndex; }
    bool IsFull() const;
    // The buffer at the read index and its size; null and 0 when empty.
    uint8_t* Peek(uint32_t* size);
    // The buffer at the write index; null when full.
    uint8_t* WriteSlot();
    // Stores the size of the filled write slot and moves on.
    bool Commit(uint32_t size);
    // Moves past the buffer at the read index.
    bool Advance();
    uint16_t ReadIndex() const { return m_readIndex; }
    uint16_t WriteIndex() const { return m_writeIndex; }
    uint16_t Count() const { return m_count; }
    uint32_t BufferBytes() const { return m_bytes; }

private:
    uint16_t next(uint16_t index) const { return static_cast<uint16_t>(index + 1 == m_count ? 0 : index + 1); }

    std::vector<std::unique_ptr<uint8_t[]>> m_buffers;
    std::vector<uint32_t> m_sizes;
    uint16_t m_readIndex = 0;
    uint16_t m_writeIndex = 0;
    uint16_t m_count = 0;
    uint32_t m_bytes = 0;
};

}  // namespace drive_commands
