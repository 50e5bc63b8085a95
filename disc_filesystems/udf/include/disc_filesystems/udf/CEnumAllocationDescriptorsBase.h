/*
 * Walks the allocation descriptors of one layout (the Descriptor type) as extents: first the
 * entry's own descriptor bytes, then each continuation block the chain points to. A continuation
 * descriptor is never reported as an extent. followChain replaces it with the descriptors of the
 * block it names, which is read through the IPartitionReader into an owned buffer and checked.
 * m_current points either into the caller's bytes or into that buffer, and m_remaining counts the
 * descriptors left there. reset rebuilds this state from the start.
 */
#pragma once

// The walk over one form of allocation descriptors: the entry's own
// descriptors first, then the chained continuation blocks (extent type 3),
// which are read through the volume and checked as they are met.

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/IPartitionReader.h"
#include "disc_filesystems/udf/allocationDescriptors.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <set>
#include <utility>
#include <vector>

namespace fs::udf {

template <typename Descriptor>
class CEnumAllocationDescriptorsBase : public CEnumAllocationDescriptors {
public:
    // descriptors: the entry's allocation descriptors (L_AD bytes), which
    // must outlive the enumerator. Follows a leading continuation at once.
    CEnumAllocationDescriptorsBase(const uint8_t* descriptors, uint32_t lengthOfDescriptors, int64_t blockSize,
                                   int32_t entryPartition, IPartitionReader* volume)
        : m_first(descriptors), m_firstCount(lengthOfDescriptors / sizeof(Descriptor)), m_blockSize(blockSize),
          m_entryPartition(entryPartition), m_volume(volume)
    {
        // reset may already read here, and throws fs::CFilesystemCorrupt when a leading
        // continuation block is met twice, cannot be read or fails its check.
        reset();
    }

    // Copies the current continuation block, so that the copy's current
    // descriptor lies in its own block.
    CEnumAllocationDescriptorsBase(const CEnumAllocationDescriptorsBase& other)
        : CEnumAllocationDescriptors(other), m_first(other.m_first), m_firstCount(other.m_firstCount),
          m_current(other.m_current), m_remaining(other.m_remaining), m_blockSize(other.m_blockSize),
          m_entryPartition(other.m_entryPartition), m_volume(other.m_volume),
          m_continuation(other.m_continuation), m_continuationPartition(other.m_continuationPartition),
          m_continuationBlock(other.m_continuationBlock), m_visited(other.m_visited)
    {
        // The other's m_current points into its own buffer while a continuation is in use; moving
        // it by the same offset into the copied buffer frees the copy from the other's lifetime.
        if (!other.m_continuation.empty() && other.m_current)
            m_current = m_continuation.data() + (other.m_current - other.m_continuation.data());
    }

    CEnumAllocationDescriptorsBase& operator=(const CEnumAllocationDescriptorsBase&) = delete;

    void reset() override
    {
        // Clearing m_visited lets the chain be walked again after reset without being taken for a
        // loop.
        m_continuation.clear();
        m_continuationPartition = -1;
        m_continuationBlock = -1;
        m_visited.clear();
        m_current = m_first;
        m_remaining = m_firstCount;
        followChain();
    }

    // The walk ends both when descriptors run out and at the first descriptor whose recorded
    // length gives zero bytes, so descriptors after that one are never reported.
    bool isValid() const override { return m_remaining > 0 && extentBytes(current().extentLength) != 0; }

    bool next() override
    {
        if (!isValid())
            return false;
        // Steps by the recorded size of one descriptor; followChain then swaps in a continuation
        // block if the new descriptor is one.
        m_current += sizeof(Descriptor);
        --m_remaining;
        followChain();
        return isValid();
    }

    int32_t getPartition() const override { return allocationDescriptor::partitionOf(current(), m_entryPartition); }
    int64_t getLocation() const override { return allocationDescriptor::blockOf(current()); }
    int64_t getEnd() const override { return getLocation() + getBlockCount(); }
    // Every extent starts at the first byte of its block.
    int64_t getOffset() const override { return 0; }
    int64_t getLength() const override { return allocationDescriptor::dataBytesOf(current()); }
    int64_t getBlockCount() const override
    {
        // Rounded up: with 2048-byte blocks, an extent of 2049 bytes gives (2049 + 2047) / 2048 =
        // 2 blocks.
        return (int64_t(extentBytes(current().extentLength)) + m_blockSize - 1) / m_blockSize;
    }

    const uint8_t* getContinuationBlock() const override
    {
        return m_continuation.empty() ? nullptr : m_continuation.data();
    }

    void getContinuationLocation(int32_t& partition, int64_t& block) const override
    {
        partition = m_continuationPartition;
        block = m_continuationBlock;
    }

    // The current descriptor as recorded.
    Descriptor getDescriptor() const { return current(); }

private:
    Descriptor current() const
    {
        // Once m_remaining is 0, a zero descriptor stands in, so the getters do not read past the
        // descriptor bytes.
        return m_remaining > 0 ? allocationDescriptor::load<Descriptor>(m_current) : Descriptor{};
    }

    void followChain()
    {
        // A loop, because a continuation block may itself begin with a continuation descriptor;
        // m_visited stops a chain that comes back on itself.
        while (m_remaining > 0 && extentType(current().extentLength) == kExtentTypeContinuation)
            readContinuation(current());
    }

    void readContinuation(const Descriptor& continuation)
    {
        const int32_t partition = allocationDescriptor::partitionOf(continuation, m_entryPartition);
        const int64_t block = allocationDescriptor::blockOf(continuation);
        // Cleared before anything can throw, so a failed read leaves no current extent and no
        // stale pointer.
        m_continuation.clear();
        m_remaining = 0;
        if (!m_visited.insert({partition, block}).second)
            throw fs::CFilesystemCorrupt();
        std::vector<uint8_t> data(size_t(m_blockSize), 0);
        if (!m_volume || !m_volume->readPartitionBlocks(partition, block, data.data(), 1))
            throw fs::CFilesystemCorrupt();
        AllocationExtentDescriptor header;
        std::memcpy(&header, data.data(), sizeof(header));
        // The header plus L_AD must fit in the one block read, and the tag check covers exactly
        // those bytes; the 64-bit sum cannot wrap.
        const uint64_t used = uint64_t(header.lengthOfAllocationDescriptors) + sizeof(header);
        if (used > uint64_t(m_blockSize) || !checkTag(data.data(), used))
            throw fs::CFilesystemCorrupt();
        m_continuation = std::move(data);
        m_continuationPartition = partition;
        m_continuationBlock = block;
        m_current = m_continuation.data() + sizeof(header);
        // A trailing partial descriptor is dropped by the integer division.
        m_remaining = header.lengthOfAllocationDescriptors / sizeof(Descriptor);
    }

    const uint8_t* m_first;
    // Whole descriptors only: 20 bytes of 8-byte descriptors gives 2, and the last 4 bytes are
    // ignored.
    uint64_t m_firstCount;
    const uint8_t* m_current = nullptr;
    uint64_t m_remaining = 0;
    int64_t m_blockSize;
    int32_t m_entryPartition;
    // Not owned; when it is null, any continuation descriptor makes the walk throw.
    IPartitionReader* m_volume;
    std::vector<uint8_t> m_continuation;
    int32_t m_continuationPartition = -1;
    int64_t m_continuationBlock = -1;
    // Continuation blocks met since the first descriptor: a chain that comes
    // back to one of them would never end.
    std::set<std::pair<int32_t, int64_t>> m_visited;
};

}  // namespace fs::udf
