#pragma once
#include <vector>

#include "streams/CReadStreamBase.h"

namespace vlmx {
class IBlockReadStream;
}

namespace vlmx::engine {

// A block read stream made a byte stream: whole blocks are fetched into a
// buffer of a fixed number of blocks and handed out from there, so reads of
// any size and at any offset work. Reads of whole aligned blocks bypass the
// buffer.
class CBufferedBlockReadStream final : public CReadStreamBase {
public:
    // The caller has checked the block size (at least 1) and that the byte
    // length is the block count times the block size.
    CBufferedBlockReadStream(IBlockReadStream* blocks, uint32_t blockSize, int64_t length, int32_t bufferBlocks,
                             IMessageSink* context);

private:
    ~CBufferedBlockReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;
    bool seekBlock(int64_t block);
    int64_t readBlocks(void* destination, int64_t block, int64_t count);

    IBlockReadStream* m_blocks;
    const uint32_t m_blockSize;
    const int32_t m_bufferBlocks;
    std::vector<uint8_t> m_buffer;  // allocated at the first read that needs it
    int64_t m_bufferStart = 0;  // byte offset of the buffer's first byte
    int64_t m_bufferBytes = 0;  // bytes of the buffer that hold data
};

}  // namespace vlmx::engine
