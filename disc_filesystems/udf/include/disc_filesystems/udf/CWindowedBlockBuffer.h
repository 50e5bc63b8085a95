#pragma once
#include <cstdint>
#include <memory>

#include "disc_filesystems/udf/IBlockBuffer.h"

namespace fs {

// A view of a sub-range of another buffer with its own numbering: block 0 of
// the window is block `offset` of the parent. Operations outside the window
// do nothing. The window does not own its parent.
class CWindowedBlockBuffer : public IBlockBuffer {
public:
    static constexpr int64_t kDefaultLength = 0x8FFFFFFF;

    // A negative length means the default length.
    CWindowedBlockBuffer(IBlockBuffer* parent, int64_t offset, int64_t length = -1);
    CWindowedBlockBuffer(const CWindowedBlockBuffer&) = delete;
    CWindowedBlockBuffer& operator=(const CWindowedBlockBuffer&) = delete;

    using IBlockBuffer::allocateBlocks;
    using IBlockBuffer::assignSource;
    using IBlockBuffer::claimBlocks;
    using IBlockBuffer::createEnumerator;
    using IBlockBuffer::findEndBlock;
    using IBlockBuffer::findFirstBlock;
    using IBlockBuffer::getTaggedExtent;
    using IBlockBuffer::placeSource;
    using IBlockBuffer::releaseBlocks;

    IBlockBuffer* getParent() const { return m_parent; }
    int64_t getOffset() const { return m_offset; }
    int64_t getLength() const { return m_length; }

    // The window's place in the parent: first is the offset, end is offset
    // plus length.
    int64_t getFirstBlock() const override;
    int64_t getBlockCount() const override;
    int64_t getBlockSize() const override;
    int64_t readBlocks(int64_t first, void* destination, int64_t count) override;
    int64_t getEndBlock() const override;
    int64_t writeBlocks(int64_t first, const void* source, int64_t count) override;
    bool materializeBlocks(int64_t first, int64_t count) override;
    void* getBlockData(int64_t block) override;
    uint16_t getBlockFlags(int64_t block) const override;
    bool claimBlocks(int64_t first, int64_t count, BlockTag tag, uint16_t flags) override;
    int64_t placeSource(IBlockSource* source, int64_t sourceStart, int64_t count, BlockTag tag, int64_t minStart,
                        int64_t maxEnd) override;
    int64_t allocateBlocks(int64_t count, BlockTag tag, uint16_t flags, int64_t minStart, int64_t maxEnd) override;
    bool releaseBlocks(int64_t first, int64_t count, BlockTag tag) override;
    bool assignSource(IBlockSource* source, int64_t sourceStart, int64_t first, int64_t count, BlockTag tag,
                      uint16_t flags) override;
    std::unique_ptr<IEnum> createEnumerator(BlockTag tag, uint16_t kind) override;
    int64_t findFirstBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) override;
    int64_t findEndBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) override;
    int64_t getTaggedExtent(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) override;

private:
    bool inWindow(int64_t first, int64_t count) const;
    // Relative bounds to absolute ones, clipped to the window.
    int64_t lowerBound(int64_t minStart) const;
    int64_t upperBound(int64_t maxEnd) const;
    int64_t toRelative(int64_t absolute) const;

    IBlockBuffer* m_parent;
    int64_t m_offset;
    int64_t m_length;
};

}  // namespace fs
