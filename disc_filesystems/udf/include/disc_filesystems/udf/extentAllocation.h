#pragma once

// Space for file data in a partition area: extents taken from the free runs
// of the area's content buffer, and single contiguous reservations. The
// volume builder offers both per partition index.

#include "disc_filesystems/udf/CEnumExtents.h"
#include "disc_filesystems/udf/CEnumExtentsVector.h"

#include <cstdint>

namespace fs {
class IBlockBuffer;
}

namespace fs::udf {

// Longest extent the builder records: 2^30 minus one logical block, so that
// every extent but the last of an allocation is a whole number of blocks.
constexpr int64_t maxExtentLength(int64_t blockSize) { return (int64_t(1) << 30) - blockSize; }

// Takes `length` bytes (rounded up to blocks) from the free runs of the
// buffer in ascending order, in extents of at most maxExtentLength, marks
// them allocated and answers them rewound. Throws fs::CNotEnoughSpace, with
// nothing marked, when the free runs do not suffice.
PEnumExtents<CEnumExtentsVector> allocateExtents(fs::IBlockBuffer& partitionContent, int32_t partitionIndex,
                                                 int64_t length);

struct SReservedBlocks {
    int32_t partitionIndex = -1;
    int64_t block = -1;
};

// Reserves one contiguous run for `length` bytes (at least one block) at or
// after startHint (-1: anywhere); with materialize its blocks also get
// writable memory. Throws fs::CNotEnoughSpace.
SReservedBlocks reserveBlocks(fs::IBlockBuffer& partitionContent, int32_t partitionIndex, int64_t length,
                              int64_t startHint, bool materialize);

}  // namespace fs::udf
