#pragma once
// Reads a zip archive's bytes at any offset, through two cached blocks for
// the many small reads of headers and tiny entries and straight from the
// stream for large reads, with as few seeks as the reads allow.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "peru/ISeekableInStream.h"

namespace peru::archive::zip {

class ZipArchiveSource {
public:
    // The stream stays the caller's; its size is read once.
    explicit ZipArchiveSource(ISeekableInStream& stream);

    uint64_t size() const { return m_size; }
    // Up to count bytes from offset on; fewer only at the end of the archive.
    // Stream errors pass to the caller.
    size_t readAt(uint64_t offset, void* destination, size_t count);

private:
    struct Block {
        uint64_t start = UINT64_MAX;
        size_t length = 0;
        uint64_t lastUse = 0;
        std::vector<uint8_t> bytes;
    };

    Block& blockAt(uint64_t start);
    size_t readStream(uint64_t offset, void* destination, size_t count);

    ISeekableInStream& m_stream;
    uint64_t m_size;
    // Where the stream stands after our last read; unknown after an error.
    uint64_t m_position = UINT64_MAX;
    Block m_blocks[2];
    uint64_t m_uses = 0;
};

} // namespace peru::archive::zip
