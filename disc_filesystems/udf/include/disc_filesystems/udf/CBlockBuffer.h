#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "disc_filesystems/udf/IBlockBuffer.h"

namespace fs {

// The block buffer itself: the covered range is cut into slices, runs of
// blocks sharing one value. Only written blocks hold memory, one block per
// slice; everything else is a header per run, so a buffer over 0x8FFFFFFF
// blocks costs no more than what was written into it.
class CBlockBuffer : public IBlockBuffer {
public:
    struct SSliceKey {
        int64_t first;
        // Inclusive.
        int64_t last;
    };

    // One heap block: this header, followed for kind 1 by the block's data.
    struct SSliceValue {
        enum : uint8_t {
            kInMemory = 1,
            kFromSource = 2,
        };
        uint8_t kind;
        uint16_t flags;
        // The next entry of the free index and its key, while in that index.
        SSliceValue* nextFree;
        SSliceKey nextFreeKey;
        BlockTag tag;
        // Kind 2 only; null reads zeros. Not owned.
        IBlockSource* source;
        // The source's block for the slice's first block.
        int64_t sourceBlock;

        uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
    };

    struct SSliceKeyLess {
        bool operator()(const SSliceKey& a, const SSliceKey& b) const { return a.first < b.first; }
    };
    using SliceMap = std::map<SSliceKey, SSliceValue*, SSliceKeyLess>;

    CBlockBuffer(int64_t blockSize, int64_t first, int64_t count, uint16_t initialFlags);
    ~CBlockBuffer() override;
    CBlockBuffer(const CBlockBuffer&) = delete;
    CBlockBuffer& operator=(const CBlockBuffer&) = delete;

    using IBlockBuffer::allocateBlocks;
    using IBlockBuffer::assignSource;
    using IBlockBuffer::claimBlocks;
    using IBlockBuffer::createEnumerator;
    using IBlockBuffer::findEndBlock;
    using IBlockBuffer::findFirstBlock;
    using IBlockBuffer::getTaggedExtent;
    using IBlockBuffer::placeSource;
    using IBlockBuffer::releaseBlocks;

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

    // Forgets everything: one slice [first, first + count) without data.
    void reset(int64_t first, int64_t count, uint16_t flags);

    // Number of slices, for callers that watch the buffer's cost.
    size_t getSliceCount() const { return m_slices.size(); }

private:
    SSliceValue* newValue(uint8_t kind) const;
    SSliceValue* copyValue(const SSliceValue& value) const;
    static void freeValue(SSliceValue* value);
    void clear();

    bool inRange(int64_t first, int64_t count) const;
    SliceMap::iterator sliceAt(int64_t block);
    SliceMap::const_iterator sliceAt(int64_t block) const;
    // Cuts the slice holding `block` so that a slice starts there.
    SliceMap::iterator splitAt(int64_t block);
    // Cuts at both ends; answers the first slice of the range.
    SliceMap::iterator splitRange(int64_t first, int64_t count);
    void materializeRange(int64_t first, int64_t count, bool fillFromSource);
    void replaceValue(SliceMap::iterator slice, SSliceValue* value);
    void setFlags(SliceMap::iterator slice, uint16_t flags);
    void insertIndexes(const SSliceKey& key, SSliceValue* value);
    void eraseIndexes(const SSliceKey& key, SSliceValue* value);
    void linkFree(SliceMap::iterator entry);
    void unlinkFree(SliceMap::iterator entry);

    SliceMap m_slices;
    SliceMap m_writtenIndex;
    SliceMap m_freeIndex;
    int64_t m_blockSize;
};

}  // namespace fs
