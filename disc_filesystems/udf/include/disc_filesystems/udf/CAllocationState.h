#pragma once

// The allocation of one writable UDF file: the descriptors in its entry and
// in its chain of continuation blocks, and the operations that append
// extents, change the allocation type and grow or shrink the file. The
// writable file classes keep one each; the entry lives in the image's block
// memory.

#include "disc_filesystems/udf/CEntryView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fs {
class IBlockBuffer;
}

namespace fs::udf {

class CEnumExtents;
class IPartitionSpace;

class CAllocationState {
public:
    // A continuation block: its header and descriptors, where they live and
    // whether they are the image's own block memory or a copy.
    struct SContinuation {
        uint8_t* data = nullptr;
        std::vector<uint8_t> copy;
        int32_t partition = 0;
        int64_t block = 0;
    };

    // Picks up the continuation blocks an existing entry already has, using
    // the image's block memory where the block has one and a copy otherwise.
    // Throws fs::CFilesystemCorrupt for a broken chain or an entry whose
    // descriptors leave its block.
    CAllocationState(IPartitionSpace& space, void* entry, int32_t partition);

    CAllocationState(const CAllocationState&) = delete;
    CAllocationState& operator=(const CAllocationState&) = delete;

    uint16_t getAllocationType() const { return m_entry.getAllocationType(); }
    // A different type drops the descriptors (their blocks stay allocated)
    // and sets L_AD and the information length to 0. Types above 3 throw
    // fs::CUnsupported.
    void setAllocationType(uint16_t type);

    // Records `length` bytes from `block` of `partition` behind the file's
    // data, in pieces of at most maxExtentLength; the extent before it is
    // rounded up to whole blocks. An empty extent records nothing. Throws
    // fs::CNotEnoughSpace when a needed continuation block cannot be had and
    // fs::CUnsupported for embedded data.
    void appendExtent(int32_t partition, int64_t block, int64_t length);
    // Every extent from the enumerator's current one to its end.
    void appendExtents(CEnumExtents& extents);

    // Grows (allocating in the file's partition) or shrinks (releasing data
    // and emptied continuation blocks) the file to `length` bytes, so that
    // the descriptors add up to it exactly. Embedded data that outgrows the
    // entry's block becomes short_ad data with the same leading bytes.
    void setSize(int64_t length);

    // The bytes embedded data may take: block size - fixed part - L_EA.
    int64_t getEmbeddedCapacity() const;

    const std::vector<SContinuation>& getContinuations() const { return m_continuations; }
    CEntryView& getEntry() { return m_entry; }
    int32_t getPartition() const { return m_partition; }

private:
    struct SArea {
        uint8_t* descriptors;
        uint32_t length;
        uint64_t capacity;
    };

    SArea area(size_t index) const;
    void setAreaLength(size_t index, uint32_t length);
    void refreshContinuationTag(size_t continuation);
    fs::IBlockBuffer& partitionBuffer(int32_t partition) const;

    template <typename Descriptor>
    void loadChain();
    template <typename Descriptor>
    void appendPiece(int32_t partition, uint32_t block, uint32_t bytes);
    template <typename Descriptor>
    void startContinuation();
    template <typename Descriptor>
    void roundUpPrevious(size_t areaIndex, size_t slot);
    template <typename Descriptor>
    void resizeDescriptors(int64_t length);
    template <typename Descriptor>
    void removeLastDescriptor(size_t areaIndex);

    void convertEmbedded(int64_t length);

    IPartitionSpace& m_space;
    CEntryView m_entry;
    int32_t m_partition;
    int64_t m_blockSize;
    std::vector<SContinuation> m_continuations;
};

}  // namespace fs::udf
