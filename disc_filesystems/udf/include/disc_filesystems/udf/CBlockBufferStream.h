#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IBlockReadStream.h"

namespace vlmx {
class IMemoryAllocator;
}

namespace fs {
class IBlockBuffer;
}

// Hands blocks [first, first + count) of a block buffer to the engine as a
// block read stream. The buffer must outlive the stream; the engine's
// allocator is held with a reference.
class CBlockBufferStream : public vlmx::CInterface_Impl<vlmx::IBlockReadStream, 26, vlmx::IInterface> {
public:
    // A null allocator means the engine's default one (when an engine is there).
    CBlockBufferStream(fs::IBlockBuffer* buffer, int64_t first, int64_t count,
                       vlmx::IMemoryAllocator* allocator = nullptr);

    int32_t reserved1() override;
    uint32_t getBlockSize() override;
    int64_t getBlockCount() override;
    int64_t getLength() override;
    bool rewind() override;
    int64_t readBlocks(void* destination, int64_t count) override;
    bool skipBlocks(int64_t count) override;
    bool isAtEnd() override;
    bool reserved9() override;
    int64_t getBlockPosition() override;
    int64_t getBytePosition() override;
    int64_t reserved12() override;

protected:
    ~CBlockBufferStream() override;

private:
    fs::IBlockBuffer* m_buffer;
    int64_t m_first;
    int64_t m_count;
    // Absolute block of the buffer.
    int64_t m_position;
    bool m_atEnd = false;
    vlmx::IMemoryAllocator* m_allocator;
};
