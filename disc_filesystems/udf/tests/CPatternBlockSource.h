#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "disc_filesystems/udf/IBlockSource.h"

// A block source whose block n holds a pattern derived from n, so that every
// byte read back tells which source block it came from. It can be told to
// deliver fewer blocks than asked, and counts the blocks it delivered.
class CPatternBlockSource : public fs::IBlockSource {
public:
    CPatternBlockSource(int64_t blockSize, int64_t first, int64_t count)
        : m_blockSize(blockSize), m_first(first), m_count(count) {}

    static uint8_t patternByte(int64_t block, int64_t offset) {
        return static_cast<uint8_t>((block * 7 + offset * 13 + 1) & 0xFF);
    }

    static std::vector<uint8_t> patternBlock(int64_t block, int64_t blockSize) {
        std::vector<uint8_t> data(static_cast<size_t>(blockSize));
        for (int64_t i = 0; i < blockSize; ++i)
            data[static_cast<size_t>(i)] = patternByte(block, i);
        return data;
    }

    int64_t getFirstBlock() const override { return m_first; }
    int64_t getBlockCount() const override { return m_count; }
    int64_t getBlockSize() const override { return m_blockSize; }

    int64_t readBlocks(int64_t first, void* destination, int64_t count) override {
        if (count <= 0 || first < m_first || first + count > m_first + m_count)
            return 0;
        const int64_t delivered = m_shortBy > 0 ? count - std::min(count, m_shortBy) : count;
        auto* out = static_cast<uint8_t*>(destination);
        for (int64_t b = 0; b < delivered; ++b) {
            for (int64_t i = 0; i < m_blockSize; ++i)
                out[b * m_blockSize + i] = patternByte(first + b, i);
        }
        m_delivered += delivered;
        return delivered;
    }

    void setShortBy(int64_t blocks) { m_shortBy = blocks; }
    int64_t delivered() const { return m_delivered; }

private:
    int64_t m_blockSize;
    int64_t m_first;
    int64_t m_count;
    int64_t m_shortBy = 0;
    int64_t m_delivered = 0;
};
