/*
 * Claims partition blocks for file data. allocateExtents walks the free space as merged runs and
 * cuts a byte length into extents no longer than maxExtentLength. Only after the whole length fits
 * does it claim each extent's blocks. reserveBlocks instead asks the buffer for one contiguous
 * allocation.
 */
#include "disc_filesystems/udf/extentAllocation.h"

#include "disc_filesystems/udf/IBlockBuffer.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <algorithm>
#include <vector>

namespace fs::udf {

namespace {

struct SRun {
    int64_t first;
    int64_t count;
};

// The free slices of the buffer joined into runs of adjacent blocks.
std::vector<SRun> freeRuns(fs::IBlockBuffer& buffer)
{
    std::vector<SRun> runs;
    const auto slices = buffer.createEnumerator(fs::IBlockBuffer::kFree);
    for (bool valid = slices->isValid(); valid; valid = slices->next()) {
        const int64_t first = slices->getFirst();
        const int64_t count = slices->getCount();
        // Slices that touch the previous run are joined, so a run can span more blocks than any
        // single slice.
        if (!runs.empty() && runs.back().first + runs.back().count == first)
            runs.back().count += count;
        else
            runs.push_back({first, count});
    }
    return runs;
}

}  // namespace

PEnumExtents<CEnumExtentsVector> allocateExtents(fs::IBlockBuffer& partitionContent, int32_t partitionIndex,
                                                 int64_t length)
{
    const int64_t blockSize = partitionContent.getBlockSize();
    const int64_t pieceLimit = maxExtentLength(blockSize);
    int64_t blocksWanted = length <= 0 ? 0 : (length + blockSize - 1) / blockSize;
    int64_t bytesLeft = std::max<int64_t>(length, 0);

    PEnumExtents<CEnumExtentsVector> extents(new CEnumExtentsVector);
    for (const SRun& run : freeRuns(partitionContent)) {
        if (blocksWanted == 0)
            break;
        int64_t next = run.first;
        int64_t runBlocksLeft = run.count;
        while (blocksWanted > 0 && runBlocksLeft > 0) {
            // Each piece is limited by the bytes still wanted, the rest of this run and the extent
            // limit; e.g. 5000 bytes with 2048-byte blocks and a ten-block run give one extent of
            // 5000 bytes and three blocks.
            const int64_t bytes = std::min({bytesLeft, runBlocksLeft * blockSize, pieceLimit});
            const int64_t blocks = (bytes + blockSize - 1) / blockSize;
            extents->add({partitionIndex, next, bytes, blocks, 0});
            next += blocks;
            runBlocksLeft -= blocks;
            blocksWanted -= blocks;
            bytesLeft -= bytes;
        }
    }
    // Running out of runs throws before any block is claimed.
    if (blocksWanted > 0)
        throw fs::CNotEnoughSpace();
    for (const auto& extent : extents->getExtents()) {
        if (!partitionContent.claimBlocks(extent.location, extent.blockCount))
            throw fs::CNotEnoughSpace();
    }
    // Rewinds the enumerator so the caller starts at the first extent; a length of zero or less
    // returns it empty.
    extents->reset();
    return extents;
}

SReservedBlocks reserveBlocks(fs::IBlockBuffer& partitionContent, int32_t partitionIndex, int64_t length,
                              int64_t startHint, bool materialize)
{
    const int64_t blockSize = partitionContent.getBlockSize();
    // At least one block is taken, even for a length of zero.
    const int64_t blocks = std::max<int64_t>(1, (length + blockSize - 1) / blockSize);
    const int64_t first =
        partitionContent.allocateBlocks(blocks, fs::IBlockBuffer::kAllocated, startHint < 0 ? -1 : startHint);
    if (first < 0)
        throw fs::CNotEnoughSpace();
    if (materialize)
        partitionContent.materializeBlocks(first, blocks);
    return {partitionIndex, first};
}

}  // namespace fs::udf
