#pragma once
#include <cstdint>
#include <memory>

#include "disc_filesystems/udf/IBlockSource.h"

namespace fs {

// The owner of a block: any object's address, or null for none. Tags are only
// compared, never dereferenced.
using BlockTag = const void*;

// A sparse, block-addressed image store. Every block is free or used, has an
// owner tag, and reads from nothing (zeros), a memory copy or a source.
// Block numbers, counts and sizes are 64-bit; -1 as a bound means no bound and
// -1 as a result means none. Pass nullptr, not 0, for "no tag": a literal 0
// would select the short form of an overload.
class IBlockBuffer : public IBlockSource {
public:
    // Usage flags of a block; a block's flags are one value set as a whole.
    enum : uint16_t {
        kFree = 1,
        kAllocated = 2,
        // A memory copy exists and was handed out for writing or written.
        kWritten = 4,
        // Kept for the buffer's callers.
        kCallerBit = 8,
        kSourced = 16,
        // Anything that occupies a block.
        kUsed = kAllocated | kWritten | kCallerBit | kSourced,
    };

    // Walks the slices (runs of blocks with one value) that match a tag and a
    // kind. Any change to the buffer invalidates it.
    class IEnum {
    public:
        virtual ~IEnum() = default;
        virtual int64_t getFirst() const = 0;
        virtual int64_t getCount() const = 0;
        virtual uint16_t getFlags() const = 0;
        virtual BlockTag getTag() const = 0;
        virtual bool isValid() const = 0;
        // Back to the first matching slice.
        virtual void reset() = 0;
        // To the next matching slice; answers isValid.
        virtual bool next() = 0;
    };

    // One past the last block.
    virtual int64_t getEndBlock() const = 0;
    // Stores `count` blocks from `source` as written memory copies; answers the
    // blocks written, 0 when the range leaves the buffer.
    virtual int64_t writeBlocks(int64_t first, const void* source, int64_t count) = 0;
    // Gives every block of the range its own memory copy (zeros for blocks
    // without data, the source's data for source-backed ones); the blocks
    // become allocated unless they already had a copy.
    virtual bool materializeBlocks(int64_t first, int64_t count) = 0;
    // The writable memory copy of one materialized block (which then counts as
    // written), or null when the block has none.
    virtual void* getBlockData(int64_t block) = 0;
    // The usage flags of the block's slice; 0 outside the buffer.
    virtual uint16_t getBlockFlags(int64_t block) const = 0;

    bool claimBlocks(int64_t first, int64_t count) { return claimBlocks(first, count, this, kAllocated); }
    // Takes a fixed run whose blocks are all free; false (nothing changed) when
    // one is not or the run leaves the buffer.
    virtual bool claimBlocks(int64_t first, int64_t count, BlockTag tag, uint16_t flags) = 0;

    int64_t placeSource(IBlockSource* source, int64_t sourceStart, int64_t count, int64_t minStart = -1,
                        int64_t maxEnd = -1) {
        return placeSource(source, sourceStart, count, this, minStart, maxEnd);
    }
    // Allocates a free run and maps `source` (from block sourceStart) into it
    // without copying; answers its first block or -1.
    virtual int64_t placeSource(IBlockSource* source, int64_t sourceStart, int64_t count, BlockTag tag,
                                int64_t minStart, int64_t maxEnd) = 0;

    int64_t allocateBlocks(int64_t count, uint16_t flags, int64_t minStart = -1, int64_t maxEnd = -1) {
        return allocateBlocks(count, this, flags, minStart, maxEnd);
    }
    // First fit: the lowest free run of `count` blocks within [minStart,
    // maxEnd), given `flags` and `tag`; answers its first block or -1.
    virtual int64_t allocateBlocks(int64_t count, BlockTag tag, uint16_t flags, int64_t minStart,
                                   int64_t maxEnd) = 0;

    bool releaseBlocks(int64_t first, int64_t count) { return releaseBlocks(first, count, nullptr); }
    // Frees the run: its blocks read zeros again and their memory goes.
    virtual bool releaseBlocks(int64_t first, int64_t count, BlockTag tag) = 0;

    bool assignSource(IBlockSource* source, int64_t sourceStart, int64_t first, int64_t count, uint16_t flags) {
        return assignSource(source, sourceStart, first, count, this, flags);
    }
    // Maps `source` (from block sourceStart) over a fixed run, whatever the run
    // held; a null source reads zeros.
    virtual bool assignSource(IBlockSource* source, int64_t sourceStart, int64_t first, int64_t count,
                              BlockTag tag, uint16_t flags) = 0;

    std::unique_ptr<IEnum> createEnumerator(uint16_t kind) { return createEnumerator(nullptr, kind); }
    // Kind kWritten walks the written slices and kFree the free ones; any
    // other kind the slices whose flags share a bit with it. A null tag
    // matches every owner.
    virtual std::unique_ptr<IEnum> createEnumerator(BlockTag tag, uint16_t kind) = 0;

    int64_t findFirstBlock(uint16_t flagMask, int64_t minStart = -1, int64_t maxEnd = -1) {
        return findFirstBlock(nullptr, flagMask, minStart, maxEnd);
    }
    // The lowest block in [minStart, maxEnd) whose flags share a bit with the
    // mask and whose tag matches; -1 when none.
    virtual int64_t findFirstBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) = 0;

    int64_t findEndBlock(uint16_t flagMask, int64_t minStart = -1, int64_t maxEnd = -1) {
        return findEndBlock(nullptr, flagMask, minStart, maxEnd);
    }
    // One past the highest such block in [minStart, maxEnd); -1 when none.
    virtual int64_t findEndBlock(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) = 0;

    int64_t getTaggedExtent(uint16_t flagMask, int64_t minStart = -1, int64_t maxEnd = -1) {
        return getTaggedExtent(nullptr, flagMask, minStart, maxEnd);
    }
    // findEndBlock minus findFirstBlock; 0 when nothing matches.
    virtual int64_t getTaggedExtent(BlockTag tag, uint16_t flagMask, int64_t minStart, int64_t maxEnd) = 0;
};

}  // namespace fs
