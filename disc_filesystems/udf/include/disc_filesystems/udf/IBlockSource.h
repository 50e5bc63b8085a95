#pragma once
#include <cstdint>

namespace fs {

// Anything that can supply whole blocks of an image by block number: a block
// buffer, or an object whose data a buffer maps in without copying it.
class IBlockSource {
public:
    virtual int64_t getFirstBlock() const = 0;
    // End minus first.
    virtual int64_t getBlockCount() const = 0;
    // Bytes per block.
    virtual int64_t getBlockSize() const = 0;
    // Copies `count` blocks starting at `first` into `destination` (count times
    // the block size bytes) and answers the number of blocks delivered; 0 when
    // the range leaves the source. A source never delivers more than asked.
    virtual int64_t readBlocks(int64_t first, void* destination, int64_t count) = 0;
    virtual ~IBlockSource() = default;
};

}  // namespace fs
