/*
 * Serves reads at any offset from a seekable stream, clamped to the stream size read at
 * construction. Reads under 32 KiB are copied out of two 64 KiB blocks aligned on block
 * boundaries. A missing block is loaded into the least recently used slot. Larger reads go
 * straight to the stream. m_position remembers where the stream stands, so a read that continues
 * the previous one skips the seek.
 */
#include "zipArchiveSource.h"

#include <algorithm>
#include <cstring>

namespace peru::archive::zip {

namespace {

constexpr size_t BLOCK_SIZE = 64 * 1024;
// Reads this large go past the blocks.
constexpr size_t DIRECT_READ = BLOCK_SIZE / 2;
// Chunks are capped at 1 GiB so the int32_t count given to readSome stays positive.
constexpr size_t MAX_STREAM_READ = size_t(1) << 30;

} // namespace

ZipArchiveSource::ZipArchiveSource(ISeekableInStream& stream)
    : m_stream(stream), m_size(uint64_t(std::max<int64_t>(stream.getSize(), 0))) {}

size_t ZipArchiveSource::readStream(uint64_t offset, void* destination, size_t count) {
    if (offset >= m_size) return 0;
    count = size_t(std::min<uint64_t>(count, m_size - offset));
    if (m_position != offset) {
        // The position is marked unknown before seeking, so a seek that throws forces the next
        // read to seek again.
        m_position = UINT64_MAX;
        m_stream.seekFromBegin(int64_t(offset));
        m_position = offset;
    }
    size_t done = 0;
    while (done < count) {
        const size_t chunk = std::min(count - done, MAX_STREAM_READ);
        int32_t got;
        try {
            got = m_stream.readSome(static_cast<uint8_t*>(destination) + done, int32_t(chunk));
        } catch (...) {
            m_position = UINT64_MAX;
            throw;
        }
        // A read that returns nothing stops the loop, and the caller gets fewer bytes than asked.
        if (got <= 0) break;
        done += size_t(got);
        m_position += uint64_t(got);
    }
    return done;
}

ZipArchiveSource::Block& ZipArchiveSource::blockAt(uint64_t start) {
    Block* oldest = &m_blocks[0];
    for (Block& block : m_blocks) {
        if (block.start == start) {
            block.lastUse = ++m_uses;
            return block;
        }
        if (block.lastUse < oldest->lastUse) oldest = &block;
    }
    oldest->bytes.resize(BLOCK_SIZE);
    // The block gives up its start before loading, so a read that throws leaves no block claiming
    // an offset its bytes do not hold.
    oldest->start = UINT64_MAX;
    oldest->length = readStream(start, oldest->bytes.data(), BLOCK_SIZE);
    oldest->start = start;
    oldest->lastUse = ++m_uses;
    return *oldest;
}

size_t ZipArchiveSource::readAt(uint64_t offset, void* destination, size_t count) {
    if (count >= DIRECT_READ) return readStream(offset, destination, count);
    size_t done = 0;
    while (done < count && offset < m_size) {
        // The block that holds the offset: 70000 lies in the block starting at 65536, at 4464 into
        // it.
        const uint64_t start = offset - offset % BLOCK_SIZE;
        const Block& block = blockAt(start);
        const size_t inBlock = size_t(offset - start);
        // The last block may be shorter than BLOCK_SIZE, ending where the archive ends.
        if (inBlock >= block.length) break;
        const size_t chunk = std::min(count - done, block.length - inBlock);
        std::memcpy(static_cast<uint8_t*>(destination) + done, block.bytes.data() + inBlock, chunk);
        done += chunk;
        offset += chunk;
    }
    return done;
}

} // namespace peru::archive::zip
