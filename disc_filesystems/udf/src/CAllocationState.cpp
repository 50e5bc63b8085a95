/*
 * Keeps the allocation descriptors of one File Entry or Extended File Entry editable in place. The
 * constructor checks the entry's descriptor area and follows its chain of continuation blocks,
 * keeping a pointer to each block's memory, or to a private copy read through the partition space
 * when the buffer has no memory for it. Area 0 is the entry's own descriptor area, and area i
 * holds the descriptors behind the 24-byte header of continuation block i - 1. Appends and size
 * changes work at the end of the last area, open or drop continuation blocks, and keep the entry's
 * information length and every changed continuation tag current.
 */
#include "disc_filesystems/udf/CAllocationState.h"

#include "disc_filesystems/udf/CEnumExtents.h"
#include "disc_filesystems/udf/IBlockBuffer.h"
#include "disc_filesystems/udf/IPartitionSpace.h"
#include "disc_filesystems/udf/allocationDescriptors.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/extentAllocation.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace fs::udf {

namespace ad = allocationDescriptor;

namespace {

constexpr size_t kHeaderSize = AllocationExtentDescriptor::kFixedSize;

// Copies the header out, so the field is read without a typed pointer into block memory.
uint32_t headerLength(const uint8_t* block)
{
    AllocationExtentDescriptor header;
    std::memcpy(&header, block, sizeof(header));
    return header.lengthOfAllocationDescriptors;
}

// Writes only the length field at offset 20; the caller refinishes the tag, whose CRC covers that
// field.
void setHeaderLength(uint8_t* block, uint32_t length)
{
    std::memcpy(block + offsetof(AllocationExtentDescriptor, lengthOfAllocationDescriptors), &length, sizeof(length));
}

// Rounds up: 2049 bytes in 2048-byte blocks need 2 blocks, 0 bytes need 0.
int64_t blocksFor(int64_t bytes, int64_t blockSize) { return (bytes + blockSize - 1) / blockSize; }

// Calls body with a value of the descriptor form of an allocation type.
template <typename Body>
void withForm(uint16_t type, Body&& body)
{
    // Embedded and reserved types have no descriptor form, so appending extents to them throws
    // CUnsupported.
    switch (type) {
    case kAllocationShort:
        return body(Short_ad{});
    case kAllocationLong:
        return body(Long_ad{});
    case kAllocationExtended:
        return body(Ext_ad{});
    default:
        throw fs::CUnsupported();
    }
}

}  // namespace

CAllocationState::CAllocationState(IPartitionSpace& space, void* entry, int32_t partition)
    : m_space(space), m_entry(entry), m_partition(partition), m_blockSize(space.getLogicalBlockSize())
{
    // The block must be larger than the 24-byte header, so a continuation block has room for
    // descriptors, and the entry's descriptors must end inside its block: at offset 176 in
    // 2048-byte blocks, at most 1872 bytes.
    if (m_blockSize <= int64_t(kHeaderSize) ||
        m_entry.getDescriptorOffset() + m_entry.getLengthOfAllocationDescriptors() > uint64_t(m_blockSize))
        throw fs::CFilesystemCorrupt();
    // An embedded entry has no chain to follow; types 4-7 count as corruption.
    switch (getAllocationType()) {
    case kAllocationShort:
        loadChain<Short_ad>();
        return;
    case kAllocationLong:
        loadChain<Long_ad>();
        return;
    case kAllocationExtended:
        loadChain<Ext_ad>();
        return;
    case kAllocationEmbedded:
        return;
    default:
        throw fs::CFilesystemCorrupt();
    }
}

CAllocationState::SArea CAllocationState::area(size_t index) const
{
    // capacity is the room left in the block behind the area's start, not the recorded length: a
    // 2048-byte continuation block offers 2024 bytes, that is 253 short_ads.
    if (index == 0) {
        const uint64_t offset = m_entry.getDescriptorOffset();
        return {m_entry.getDescriptorArea(), m_entry.getLengthOfAllocationDescriptors(), uint64_t(m_blockSize) - offset};
    }
    uint8_t* block = m_continuations[index - 1].data;
    return {block + kHeaderSize, headerLength(block), uint64_t(m_blockSize) - kHeaderSize};
}

void CAllocationState::setAreaLength(size_t index, uint32_t length)
{
    if (index == 0) {
        m_entry.setLengthOfAllocationDescriptors(length);
        return;
    }
    setHeaderLength(m_continuations[index - 1].data, length);
    // The header's CRC covers the new length, so the tag must be refinished here.
    refreshContinuationTag(index - 1);
}

// Keeps a continuation block readable at every moment: its tag covers only
// the header, so it is finished again whenever the header changes. The
// volume's finishing step records the final location later.
void CAllocationState::refreshContinuationTag(size_t continuation)
{
    const SContinuation& block = m_continuations[continuation];
    finishTag(block.data, static_cast<uint32_t>(block.block));
}

fs::IBlockBuffer& CAllocationState::partitionBuffer(int32_t partition) const
{
    fs::IBlockBuffer* buffer = m_space.getPartitionBuffer(partition);
    if (!buffer)
        throw fs::CFilesystemCorrupt();
    return *buffer;
}

int64_t CAllocationState::getEmbeddedCapacity() const
{
    // Embedded data can fill the block from the descriptor offset to its end.
    return m_blockSize - int64_t(m_entry.getDescriptorOffset());
}

template <typename Descriptor>
void CAllocationState::loadChain()
{
    // Each continuation block may be visited once; a chain that leads back to a seen block throws
    // instead of looping forever.
    std::set<std::pair<int32_t, int64_t>> visited;
    for (;;) {
        // Only the newest loaded area can hold the link onward; the areas before it were scanned
        // in earlier rounds.
        const SArea last = area(m_continuations.size());
        const size_t count = last.length / sizeof(Descriptor);
        size_t continuationSlot = count;
        for (size_t slot = 0; slot < count; ++slot) {
            const auto descriptor = ad::load<Descriptor>(last.descriptors + slot * sizeof(Descriptor));
            // A zero length ends the descriptors even when the area's recorded length says there
            // are more.
            if (extentBytes(descriptor.extentLength) == 0)
                break;
            if (extentType(descriptor.extentLength) == kExtentTypeContinuation) {
                continuationSlot = slot;
                break;
            }
        }
        // Without a continuation descriptor the chain ends here.
        if (continuationSlot == count)
            return;
        // Descriptors behind a continuation could never be reached by a walk.
        if (continuationSlot != count - 1)
            throw fs::CFilesystemCorrupt();
        const auto link = ad::load<Descriptor>(last.descriptors + continuationSlot * sizeof(Descriptor));
        SContinuation next;
        next.partition = ad::partitionOf(link, m_partition);
        next.block = ad::blockOf(link);
        if (!visited.insert({next.partition, next.block}).second)
            throw fs::CFilesystemCorrupt();
        fs::IBlockBuffer* buffer = m_space.getPartitionBuffer(next.partition);
        // A block without memory in its partition buffer is read into next.copy, and data then
        // points at that copy.
        next.data = buffer ? static_cast<uint8_t*>(buffer->getBlockData(next.block)) : nullptr;
        if (!next.data) {
            next.copy.assign(size_t(m_blockSize), 0);
            if (!m_space.readPartitionBlocks(next.partition, next.block, next.copy.data(), 1))
                throw fs::CFilesystemCorrupt();
            next.data = next.copy.data();
        }
        // The header's length plus the 24 header bytes must fit the block, and the tag is checked
        // over exactly those bytes.
        const uint64_t used = uint64_t(headerLength(next.data)) + kHeaderSize;
        if (used > uint64_t(m_blockSize) || !checkTag(next.data, used))
            throw fs::CFilesystemCorrupt();
        m_continuations.push_back(std::move(next));
    }
}

void CAllocationState::setAllocationType(uint16_t type)
{
    // Only the four defined forms are allowed; asking for the current form leaves the descriptors
    // untouched.
    if (type > kAllocationEmbedded)
        throw fs::CUnsupported();
    if (type == getAllocationType())
        return;
    // The old descriptors cannot be read in the new form, so the area is emptied, the size set to
    // 0 and the continuation blocks dropped from the chain.
    m_entry.setAllocationType(type);
    m_entry.setLengthOfAllocationDescriptors(0);
    m_entry.setInformationLength(0);
    m_continuations.clear();
}

// Throws CUnsupported when the extent would end beyond block 2^32: in 2048-byte blocks, block
// 0xFFFFFFFF with 2048 bytes passes, while 2049 bytes need two blocks and throw.
void CAllocationState::appendExtent(int32_t partition, int64_t block, int64_t length)
{
    // Locations are 32-bit on the medium; a larger one would silently point
    // at another block.
    if (length < 0 || block < 0 || block + (length + m_blockSize - 1) / m_blockSize > 0x100000000LL)
        throw fs::CUnsupported();
    // With 2048-byte blocks, 2^30 bytes become a piece of 1073739776 bytes (524287 blocks) and
    // then a piece of 2048 bytes at block + 524287.
    const int64_t pieceLimit = maxExtentLength(m_blockSize);
    while (length > 0) {
        const int64_t piece = std::min(length, pieceLimit);
        withForm(getAllocationType(), [&](auto form) {
            appendPiece<decltype(form)>(partition, static_cast<uint32_t>(block), static_cast<uint32_t>(piece));
        });
        // Every piece but the last is a whole number of blocks, so the next piece starts right
        // behind it.
        block += piece / m_blockSize;
        length -= piece;
    }
}

void CAllocationState::appendExtents(CEnumExtents& extents)
{
    // Appends from the enumerator's current position to its end; allocateExtents hands its
    // enumerators back rewound.
    for (bool valid = extents.isValid(); valid; valid = extents.next())
        appendExtent(extents.getPartition(), extents.getLocation(), extents.getLength());
}

template <typename Descriptor>
void CAllocationState::appendPiece(int32_t partition, uint32_t block, uint32_t bytes)
{
    constexpr size_t size = sizeof(Descriptor);
    const SArea last = area(m_continuations.size());
    // A continuation opens when fewer than two slots are free in the entry, or two or fewer in a
    // continuation block: a 2024-byte short_ad block opens the next one once 251 of its 253 slots
    // are used.
    const uint64_t freeSlots = (last.capacity - last.length) / size;
    const bool inEntry = m_continuations.empty();
    if (inEntry ? freeSlots < 2 : freeSlots <= 2)
        startContinuation<Descriptor>();

    const size_t areaIndex = m_continuations.size();
    const SArea target = area(areaIndex);
    // The target may be the block startContinuation just opened, and the new descriptor then lands
    // behind the one moved there.
    ad::store(target.descriptors + target.length, ad::make<Descriptor>(kExtentTypeRecorded, bytes, partition, block));
    setAreaLength(areaIndex, static_cast<uint32_t>(target.length + size));
    m_entry.setInformationLength(m_entry.getInformationLength() + bytes);
    // target.length / size is the new descriptor's slot, so the extent before it gets rounded up.
    roundUpPrevious<Descriptor>(areaIndex, target.length / size);
}

// Opens a new continuation block behind the last area: the area's last
// descriptor moves into the new block and a continuation descriptor takes
// its slot.
template <typename Descriptor>
void CAllocationState::startContinuation()
{
    constexpr size_t size = sizeof(Descriptor);
    const size_t previousIndex = m_continuations.size();
    // Throws when the area holds no descriptor to give up and has no room for the link either.
    if (area(previousIndex).length < size && area(previousIndex).capacity < size)
        throw fs::CUnsupported();
    fs::IBlockBuffer& buffer = partitionBuffer(m_partition);
    // The block comes from the entry's own partition and is materialized so it has memory to write
    // into.
    const auto extents = allocateExtents(buffer, m_partition, m_blockSize);
    const int64_t location = extents->getLocation();
    buffer.materializeBlocks(location, 1);
    auto* data = static_cast<uint8_t*>(buffer.getBlockData(location));
    if (!data)
        throw fs::CNotEnoughSpace();
    // Zeroed first, so the slots behind the header read as empty descriptors.
    std::memset(data, 0, size_t(m_blockSize));
    AllocationExtentDescriptor header;
    initialiseAllocationExtentDescriptor(header, m_space.getDescriptorVersion(), m_space.getTagSerialNumber());
    std::memcpy(data, &header, sizeof(header));

    const SArea previous = area(previousIndex);
    const auto link =
        ad::make<Descriptor>(kExtentTypeContinuation, static_cast<uint32_t>(m_blockSize), m_partition,
                             static_cast<uint32_t>(location));
    uint32_t moved = 0;
    // The link takes the last slot, so the area's length stays the same; an occupied descriptor in
    // that slot first moves to the new block.
    if (previous.length >= size) {
        uint8_t* lastSlot = previous.descriptors + previous.length - size;
        const auto last = ad::load<Descriptor>(lastSlot);
        if (ad::isOccupied(last)) {
            ad::store(data + kHeaderSize, last);
            moved = size;
        }
        ad::store(lastSlot, link);
    } else {
        ad::store(previous.descriptors + previous.length, link);
        setAreaLength(previousIndex, static_cast<uint32_t>(previous.length + size));
    }
    SContinuation continuation;
    continuation.data = data;
    continuation.partition = m_partition;
    continuation.block = location;
    // Pushed before setAreaLength, so that the area index m_continuations.size() names the new
    // block and its tag gets finished.
    m_continuations.push_back(std::move(continuation));
    setAreaLength(m_continuations.size(), moved);
}

// Only the last extent of a file may end inside a block: the data extent
// before a new one is rounded up, and the file grows by as much.
template <typename Descriptor>
void CAllocationState::roundUpPrevious(size_t areaIndex, size_t slot)
{
    for (;;) {
        // At an area's first slot the walk moves on to the end of the area before, whose last slot
        // holds the link and is skipped.
        if (slot == 0) {
            if (areaIndex == 0)
                return;
            --areaIndex;
            slot = area(areaIndex).length / sizeof(Descriptor);
            continue;
        }
        --slot;
        uint8_t* at = area(areaIndex).descriptors + slot * sizeof(Descriptor);
        auto descriptor = ad::load<Descriptor>(at);
        if (extentType(descriptor.extentLength) == kExtentTypeContinuation)
            continue;
        const int64_t bytes = ad::dataBytesOf(descriptor);
        const int64_t rounded = blocksFor(bytes, m_blockSize) * m_blockSize;
        // A 3000-byte extent in 2048-byte blocks becomes 4096 bytes, and the information length
        // grows by 1096.
        if (rounded != bytes) {
            ad::setDataBytes(descriptor, static_cast<uint32_t>(rounded));
            ad::store(at, descriptor);
            m_entry.setInformationLength(m_entry.getInformationLength() + uint64_t(rounded - bytes));
            if (areaIndex > 0)
                refreshContinuationTag(areaIndex - 1);
        }
        // Only the nearest data extent is checked; for the file's first extent there is none, and
        // nothing changes.
        return;
    }
}

void CAllocationState::setSize(int64_t length)
{
    if (length < 0)
        throw fs::CUnsupported();
    // Descriptor forms resize by whole blocks; embedded data grows in place until it no longer
    // fits the block.
    if (getAllocationType() != kAllocationEmbedded) {
        withForm(getAllocationType(), [&](auto form) { resizeDescriptors<decltype(form)>(length); });
        return;
    }
    if (length > getEmbeddedCapacity()) {
        convertEmbedded(length);
        return;
    }
    const uint32_t old = m_entry.getLengthOfAllocationDescriptors();
    // Growing from 10 to 30 bytes zeroes bytes 10-29, so the new tail reads as zeros.
    if (uint64_t(length) > old)
        std::memset(m_entry.getDescriptorArea() + old, 0, size_t(length - old));
    m_entry.setLengthOfAllocationDescriptors(static_cast<uint32_t>(length));
    m_entry.setInformationLength(uint64_t(length));
}

void CAllocationState::convertEmbedded(int64_t length)
{
    fs::IBlockBuffer& buffer = partitionBuffer(m_partition);
    // Space is taken before the entry changes, so a CNotEnoughSpace leaves the embedded data as it
    // was.
    auto extents = allocateExtents(buffer, m_partition, length);
    const uint8_t* embedded = m_entry.getDescriptorArea();
    std::vector<uint8_t> firstBlock(size_t(m_blockSize), 0);
    // The embedded bytes are saved before the short_ad descriptors are written over them.
    std::memcpy(firstBlock.data(), embedded, m_entry.getLengthOfAllocationDescriptors());
    setAllocationType(kAllocationShort);
    // The first location is read before appendExtents advances the enumerator; that block receives
    // the old data, padded with zeros.
    const int64_t firstLocation = extents->getLocation();
    appendExtents(*extents);
    if (buffer.writeBlocks(firstLocation, firstBlock.data(), 1) != 1)
        throw fs::CFilesystemCorrupt();
}

template <typename Descriptor>
void CAllocationState::removeLastDescriptor(size_t areaIndex)
{
    const SArea target = area(areaIndex);
    if (target.length < sizeof(Descriptor))
        throw fs::CFilesystemCorrupt();
    // Zeroing the slot lets later walks stop at it as a terminator.
    std::memset(target.descriptors + target.length - sizeof(Descriptor), 0, sizeof(Descriptor));
    setAreaLength(areaIndex, static_cast<uint32_t>(target.length - sizeof(Descriptor)));
}

template <typename Descriptor>
void CAllocationState::resizeDescriptors(int64_t length)
{
    struct SPlace {
        size_t areaIndex;
        size_t slot;
        int64_t blocks;
    };
    // Lists the data descriptors in chain order with their block counts, skipping links and
    // stopping at a zero length.
    const auto collect = [this]() {
        std::vector<SPlace> places;
        for (size_t index = 0; index <= m_continuations.size(); ++index) {
            const SArea current = area(index);
            for (size_t slot = 0; slot < current.length / sizeof(Descriptor); ++slot) {
                const auto descriptor = ad::load<Descriptor>(current.descriptors + slot * sizeof(Descriptor));
                if (extentType(descriptor.extentLength) == kExtentTypeContinuation)
                    continue;
                if (extentBytes(descriptor.extentLength) == 0)
                    return places;
                places.push_back({index, slot, blocksFor(extentBytes(descriptor.extentLength), m_blockSize)});
            }
        }
        return places;
    };
    const auto at = [this](const SPlace& place) {
        return area(place.areaIndex).descriptors + place.slot * sizeof(Descriptor);
    };

    std::vector<SPlace> places = collect();
    int64_t heldBlocks = 0;
    for (const SPlace& place : places)
        heldBlocks += place.blocks;
    // Fewer blocks than the current size needs means the chain is damaged.
    if (heldBlocks < blocksFor(int64_t(m_entry.getInformationLength()), m_blockSize))
        throw fs::CFilesystemCorrupt();
    const int64_t neededBlocks = blocksFor(length, m_blockSize);

    if (neededBlocks > heldBlocks) {
        // The missing blocks are appended; appendPiece rounds the old last extent up to whole
        // blocks first.
        auto extents = allocateExtents(partitionBuffer(m_partition), m_partition,
                                       (neededBlocks - heldBlocks) * m_blockSize);
        appendExtents(*extents);
    } else if (neededBlocks < heldBlocks) {
        // Walks back from the last extent, with prefix holding the blocks before it. With extents
        // of 3 and 2 blocks of 2048 bytes and a new size of 5000 (3 blocks): the 2-block extent
        // has prefix 3, not below 3, so it is released and removed; the first has prefix 0, keeps
        // 3 blocks and stops the walk.
        int64_t prefix = heldBlocks;
        for (size_t index = places.size(); index-- > 0;) {
            const SPlace& place = places[index];
            prefix -= place.blocks;
            auto descriptor = ad::load<Descriptor>(at(place));
            fs::IBlockBuffer& buffer = partitionBuffer(ad::partitionOf(descriptor, m_partition));
            if (prefix < neededBlocks) {
                const int64_t keep = neededBlocks - prefix;
                buffer.releaseBlocks(ad::blockOf(descriptor) + keep, place.blocks - keep);
                ad::setDataBytes(descriptor, static_cast<uint32_t>(keep * m_blockSize));
                ad::store(at(place), descriptor);
                if (place.areaIndex > 0)
                    refreshContinuationTag(place.areaIndex - 1);
                break;
            }
            buffer.releaseBlocks(ad::blockOf(descriptor), place.blocks);
            // Only an area's last descriptor can be removed, so a released extent must sit at its
            // area's end.
            if (place.slot + 1 != area(place.areaIndex).length / sizeof(Descriptor))
                throw fs::CFilesystemCorrupt();
            removeLastDescriptor<Descriptor>(place.areaIndex);
            // Emptied continuation blocks go, and so do the descriptors that
            // led to them.
            for (size_t areaIndex = place.areaIndex;
                 areaIndex > 0 && areaIndex == m_continuations.size() && area(areaIndex).length == 0; --areaIndex) {
                // Runs only while the emptied area is the last continuation block; the entry's own
                // area is never dropped.
                const SContinuation& last = m_continuations.back();
                partitionBuffer(last.partition).releaseBlocks(last.block, 1);
                m_continuations.pop_back();
                removeLastDescriptor<Descriptor>(areaIndex - 1);
            }
        }
    }

    // Once the chain is final, every extent but the last counts as whole blocks and the last
    // records the rest: 5000 bytes in the example.
    m_entry.setInformationLength(uint64_t(length));
    places = collect();
    if (places.empty())
        return;
    int64_t wholeBytes = 0;
    for (size_t index = 0; index + 1 < places.size(); ++index)
        wholeBytes += places[index].blocks * m_blockSize;
    const int64_t lastBytes = length - wholeBytes;
    // The last extent must hold at least 1 byte and at most its blocks' worth.
    if (lastBytes <= 0 || lastBytes > places.back().blocks * m_blockSize)
        throw fs::CFilesystemCorrupt();
    auto last = ad::load<Descriptor>(at(places.back()));
    ad::setDataBytes(last, static_cast<uint32_t>(lastBytes));
    ad::store(at(places.back()), last);
    if (places.back().areaIndex > 0)
        refreshContinuationTag(places.back().areaIndex - 1);
}

}  // namespace fs::udf
