#pragma once

// How allocation enumerators read continuation blocks: whole logical blocks
// of a partition of the volume. The volume builder answers for its partition
// areas.

#include <cstdint>

namespace fs::udf {

class IPartitionReader {
public:
    virtual int64_t getLogicalBlockSize() const = 0;
    // Reads count blocks; false when the volume has no such partition or the
    // blocks lie outside it.
    virtual bool readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count) = 0;

protected:
    ~IPartitionReader() = default;
};

}  // namespace fs::udf
