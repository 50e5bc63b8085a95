/*
 * Implements readable, writable files on top of file entries held in a partition's block buffer.
 * open finds or creates the entry block and builds a CAllocationState over it; write gathers bytes
 * into a one-block cache at m_cachePosition, and flush hands the cached bytes to writeDirect,
 * which grows the size and calls transfer. transfer walks the allocation extents from the start,
 * moving whole aligned blocks straight through the buffer and partial blocks through a per-thread
 * scratch block, or copies within the entry itself when data is embedded. Calls that change size
 * or allocation flush first, and commit finishes the entry's tag fields.
 */
#include "disc_filesystems/udf/CFileBase.h"

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CExtendedFile.h"
#include "disc_filesystems/udf/CFile.h"
#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/timestamps.h"

#include <algorithm>
#include <cstring>

using namespace fs::udf;

namespace {

// Every thread reads and patches partial blocks in its own scratch block, so
// that files may be read and written from several threads at once; the block
// goes with its thread.
uint8_t* scratchBlock(int64_t blockSize)
{
    // The scratch block grows to the largest block size asked for on this thread and never
    // shrinks.
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < size_t(blockSize))
        scratch.resize(size_t(blockSize));
    return scratch.data();
}

}  // namespace

template <typename Node, uint16_t Tag, typename Interface>
CFileBase<Node, Tag, Interface>::CFileBase(CVolumeBuilder& builder) : m_builder(builder)
{
}

template <typename Node, uint16_t Tag, typename Interface>
CFileBase<Node, Tag, Interface>::~CFileBase() = default;

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::release()
{
    // An open file gives back its extents by truncating to zero, then its entry block; the object
    // is deleted in every case, so the pointer is dead after release.
    if (isOpen()) {
        const int32_t partition = this->m_partition;
        const int64_t block = this->m_block;
        try {
            // A failure to free the extents is swallowed so that the entry is still forgotten and
            // the object still deleted.
            setSize(0);
        } catch (const fs::CException&) {
        }
        reset();
        m_builder.forgetEntry(partition, block);
        if (fs::IBlockBuffer* buffer = m_builder.getPartitionBuffer(partition))
            buffer->releaseBlocks(block, 1);
    }
    delete this;
}

template <typename Node, uint16_t Tag, typename Interface>
uint32_t CFileBase<Node, Tag, Interface>::open(int32_t partition, int64_t block, uint32_t flags)
{
    // Any state from an earlier open is dropped first, along with its unwritten cache.
    reset();
    const int64_t blockSize = m_builder.getBlockSize();
    fs::IBlockBuffer* buffer = m_builder.getPartitionBuffer(partition);
    // The block must hold at least the fixed part of an extended entry, whichever entry kind is
    // opened; a missing partition buffer also throws.
    if (!buffer || blockSize < int64_t(ExtendedFileEntry::kFixedSize))
        throw fs::CException();
    // A block not yet held in memory is materialized and fetched again; if that still gives
    // nothing, open throws.
    void* data = buffer->getBlockData(block);
    if (!data && buffer->materializeBlocks(block, 1))
        data = buffer->getBlockData(block);
    if (!data)
        throw fs::CException();
    bool create = (flags & IFile::kCreate) != 0;
    if (!create) {
        // The first two bytes of the block are its tag identifier, copied out to avoid an
        // unaligned read; an existing entry of the other kind fails this check too.
        uint16_t identifier = 0;
        std::memcpy(&identifier, data, sizeof(identifier));
        if (identifier != Tag) {
            // Without kCreateIfMissing a block with a foreign tag is an error; with it, the block
            // is overwritten by a new entry.
            if (!(flags & IFile::kCreateIfMissing))
                throw CInvalidICBLocation();
            create = true;
        }
    }
    using Entry = std::conditional_t<Tag == FileEntry::kTagIdentifier, FileEntry, ExtendedFileEntry>;
    if (create) {
        // The whole block is zeroed before the new entry's fields are set, so none of the old
        // block's bytes survive.
        std::memset(data, 0, size_t(blockSize));
        // The allocation type of the new entry is chosen from kEmbedded and whether the builder
        // has a metadata partition.
        const uint16_t type = newEntryAllocationType((flags & IFile::kEmbedded) != 0, m_builder.hasMetadataPartition());
        initialiseNewEntry(*static_cast<Entry*>(data), m_builder.takeUniqueId(), type, makeCurrentTimestamp());
    }
    m_state = std::make_unique<CAllocationState>(m_builder, data, partition);
    this->m_partition = partition;
    this->m_block = block;
    this->m_blockSize = blockSize;
    this->m_entry = static_cast<uint8_t*>(data);
    m_writeThrough = (flags & IFile::kWriteThrough) != 0;
    m_position = 0;
    m_cachePosition = -1;
    m_cacheValid = 0;
    // The returned flags are the caller's with kCreated set exactly when a new entry was written:
    // kCreateIfMissing on a block with a foreign tag returns kCreateIfMissing | kCreated.
    return (flags & ~IFile::kCreated) | (create ? IFile::kCreated : 0);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::commit()
{
    // Cached bytes must land before the lengths below are read, or logicalBlocksRecorded and the
    // CRC length would miss them.
    flush();
    auto& entry = this->openEntry();
    entry.icbTag.maximumNumberOfEntries = 1;
    entry.icbTag.strategyType = 4;
    // Rounded-up block count of the data: 5000 bytes in 2048-byte blocks records (5000 + 2047) /
    // 2048 = 3; embedded data records none.
    entry.logicalBlocksRecorded = isEmbedded() ? 0 : (entry.informationLength + this->m_blockSize - 1) / this->m_blockSize;
    m_builder.setImplementationIdentifierOf(entry.implementationIdentifier);
    // The CRC covers the entry after its 16-byte tag together with the extended attributes and
    // allocation descriptors that follow the fixed part.
    const uint32_t crcLength = uint32_t(sizeof(entry)) - 16 + entry.lengthOfExtendedAttributes +
                               entry.lengthOfAllocationDescriptors;
    initialiseTag(entry.tag, Tag, m_builder.getDescriptorVersion(), m_builder.getTagSerialNumber(),
                  static_cast<uint16_t>(crcLength));
    // Only the extended entry has objectSize; it is kept equal to the information length.
    if constexpr (Tag == ExtendedFileEntry::kTagIdentifier)
        entry.objectSize = entry.informationLength;
    if (m_writeThrough || m_builder.isDirectMode()) {
        // The caller's blocks are final here: the entry and its continuation
        // blocks are finished where they lie and written out at once.
        CLayoutArea* area = m_builder.getArea(this->m_partition);
        // Continuation blocks are finished with their own block numbers and flushed through the
        // area of their own partition, before the entry itself.
        for (const auto& continuation : state().getContinuations()) {
            if (continuation.data)
                finishTag(continuation.data, static_cast<uint32_t>(continuation.block));
            if (CLayoutArea* own = m_builder.getArea(continuation.partition))
                own->flushWrittenBlocks(continuation.block, 1);
        }
        finishTag(this->m_entry, static_cast<uint32_t>(this->m_block));
        if (area)
            area->flushWrittenBlocks(this->m_block, 1);
        return;
    }
    // Otherwise the entry stays in the buffer and is registered with the builder by partition and
    // block.
    m_builder.registerEntry(this->m_partition, this->m_block);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::reset()
{
    // Cached bytes are discarded, not written: callers that need them call flush or commit first.
    m_state.reset();
    this->m_entry = nullptr;
    m_position = 0;
    m_cachePosition = -1;
    m_cacheValid = 0;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::close()
{
    // An unopened file is only reset; commit flushes the cache before the entry is finished.
    if (isOpen())
        commit();
    reset();
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setLinkCount(uint16_t count)
{
    this->openEntry().fileLinkCount = count;
}

template <typename Node, uint16_t Tag, typename Interface>
uint16_t CFileBase<Node, Tag, Interface>::getLinkCount() const
{
    return this->openEntry().fileLinkCount;
}

template <typename Node, uint16_t Tag, typename Interface>
uint64_t CFileBase<Node, Tag, Interface>::getUniqueId() const
{
    return this->openEntry().uniqueId;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setUniqueId(uint64_t id)
{
    this->openEntry().uniqueId = id;
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::getEmbeddedCapacity() const
{
    return state().getEmbeddedCapacity();
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setEmbeddedData(const void* bytes, int64_t length)
{
    // Pending cached bytes are written under the old allocation before it is replaced.
    flush();
    // Length may range from 0 to the embedded capacity; anything outside throws CUnsupported
    // before the entry is touched.
    if (length < 0 || length > getEmbeddedCapacity())
        throw fs::CUnsupported();
    CEntryView& view = state().getEntry();
    view.setAllocationType(kAllocationEmbedded);
    if (length > 0)
        std::memcpy(view.getDescriptorArea(), bytes, size_t(length));
    view.setLengthOfAllocationDescriptors(static_cast<uint32_t>(length));
    // The descriptors the entry had are gone with its old allocation type.
    m_state = std::make_unique<CAllocationState>(m_builder, this->m_entry, this->m_partition);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setEmbeddedDataFromBlock(fs::IBlockSource& source, int64_t block,
                                                               int64_t offset, int64_t length)
{
    const int64_t blockSize = source.getBlockSize();
    // The slice must lie within one source block: with 2048-byte blocks, offset 2000 and length
    // 100 end at 2100 and throw.
    if (offset < 0 || length < 0 || offset + length > blockSize)
        throw fs::CUnsupported();
    // The buffer holds at least 4096 bytes, or one block if larger, and readBlocks must deliver
    // exactly one block.
    std::vector<uint8_t> buffer(size_t(std::max<int64_t>(4096, blockSize)), 0);
    if (source.readBlocks(block, buffer.data(), 1) != 1)
        throw fs::CFilesystemCorrupt();
    setEmbeddedData(buffer.data() + offset, length);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setAllocationType(uint16_t type)
{
    // The cache is flushed under the old allocation type before the type changes, and the position
    // returns to 0 afterwards.
    flush();
    state().setAllocationType(type);
    m_position = 0;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::appendExtents(CEnumExtents& extents)
{
    flush();
    state().appendExtents(extents);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::appendExtent(int32_t partition, int64_t block, int64_t length)
{
    flush();
    state().appendExtent(partition, block, length);
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setSize(int64_t length)
{
    flush();
    state().setSize(length);
    // The position is clamped to the new end: at 900, setSize(500) leaves it at 500; growing
    // leaves it where it was.
    m_position = std::min(m_position, length);
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::getBlockCount() const
{
    return Node::getBlockCount();
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::getSize() const
{
    return Node::getSize();
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::flush()
{
    // A negative cache position means no block is cached.
    if (m_cachePosition < 0)
        return;
    const int64_t position = m_position;
    const int64_t cachePosition = m_cachePosition;
    // The cache is marked empty before writing, and writeDirect writes at m_position, so the
    // position is moved to the cached block's start and restored afterwards; on failure the cached
    // bytes are dropped and the error rethrown.
    m_cachePosition = -1;
    m_position = cachePosition;
    try {
        // Bytes from the block start up to m_cacheValid are written, the highest offset any write
        // reached in the block.
        writeDirect(m_cache.data(), m_cacheValid);
    } catch (...) {
        m_position = position;
        m_cacheValid = 0;
        throw;
    }
    m_position = position;
    m_cacheValid = 0;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::takeCacheBlock(int64_t blockStart, bool wholeBlock)
{
    // The cache is zero-filled, so bytes never read or written in it go back as zeros.
    m_cache.resize(size_t(this->m_blockSize));
    std::fill(m_cache.begin(), m_cache.end(), 0);
    m_cacheValid = 0;
    // A block about to be overwritten whole needs no read; otherwise the existing bytes up to the
    // file size are read in so a partial write keeps them. Size 5000, block start 4096 and
    // 2048-byte blocks read 904 bytes.
    if (!wholeBlock) {
        const int64_t available = std::min<int64_t>(this->m_blockSize, getSize() - blockStart);
        if (available > 0) {
            // transfer advances m_position, so the caller's position is saved and restored around
            // the read.
            const int64_t position = m_position;
            m_position = blockStart;
            transfer(m_cache.data(), nullptr, available);
            m_position = position;
            m_cacheValid = available;
        }
    }
    m_cachePosition = blockStart;
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::write(const void* bytes, int64_t count)
{
    if (count <= 0)
        return 0;
    // The size grows before any byte is cached, through setSize, which first flushes the cache.
    if (m_position + count > getSize())
        setSize(m_position + count);
    // Embedded data skips the cache and goes straight into the entry.
    if (isEmbedded()) {
        writeDirect(bytes, count);
        return count;
    }
    const auto* source = static_cast<const uint8_t*>(bytes);
    const int64_t blockSize = this->m_blockSize;
    int64_t remaining = count;
    while (remaining > 0) {
        // Each pass handles the part of the write that falls in one block. With 2048-byte blocks,
        // position 3000 and count 2000: block 2048, offset 952, piece 1096; then block 4096,
        // offset 0, piece 904, which is not a whole block and so reads the old contents first.
        const int64_t blockStart = m_position / blockSize * blockSize;
        const int64_t inBlock = m_position - blockStart;
        const int64_t piece = std::min(remaining, blockSize - inBlock);
        // Only one block is cached, so moving to another block flushes the previous one.
        if (m_cachePosition >= 0 && m_cachePosition != blockStart)
            flush();
        if (m_cachePosition < 0)
            takeCacheBlock(blockStart, inBlock == 0 && piece == blockSize);
        std::memcpy(m_cache.data() + inBlock, source, size_t(piece));
        m_cacheValid = std::max(m_cacheValid, inBlock + piece);
        m_position += piece;
        source += piece;
        remaining -= piece;
    }
    return count;
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::writeThrough(const void* bytes, int64_t count)
{
    // Cached bytes are written first so they cannot later overwrite these.
    flush();
    if (count <= 0)
        return 0;
    writeDirect(bytes, count);
    return count;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::writeDirect(const void* bytes, int64_t count)
{
    if (count <= 0)
        return;
    // The size grows through the state directly; setSize would call flush, and this runs from
    // inside flush.
    if (m_position + count > getSize()) {
        state().setSize(m_position + count);
    }
    transfer(nullptr, static_cast<const uint8_t*>(bytes), count);
}

template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::read(void* bytes, int64_t count)
{
    // Cached writes are flushed first so the read sees them; count is clipped to the bytes before
    // the end, so at size 100, position 90 and count 50 only 10 bytes are read.
    flush();
    count = std::min(count, getSize() - m_position);
    if (count <= 0)
        return 0;
    transfer(static_cast<uint8_t*>(bytes), nullptr, count);
    return count;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::transfer(uint8_t* destination, const uint8_t* source, int64_t count)
{
    // A null destination means write from source; either way m_position advances by count.
    // Embedded data is copied at m_position within the entry's descriptor area.
    if (isEmbedded()) {
        uint8_t* data = state().getEntry().getDescriptorArea() + m_position;
        if (destination)
            std::memcpy(destination, data, size_t(count));
        else
            std::memcpy(data, source, size_t(count));
        m_position += count;
        return;
    }
    const int64_t blockSize = this->m_blockSize;
    // The extents are walked from the first one on every call; extents lying wholly before
    // m_position are skipped by summing their lengths into extentStart.
    std::unique_ptr<CEnumAllocationDescriptors, SReleaseEnumExtents> extents(
        this->createAllocationEnumerator(&m_builder));
    int64_t extentStart = 0;
    int64_t done = 0;
    while (done < count) {
        // Running out of extents before count bytes are moved means the allocation is shorter than
        // the request, reported as corrupt.
        if (!extents || !extents->isValid())
            throw fs::CFilesystemCorrupt();
        const int64_t length = extents->getLength();
        const int64_t offset = m_position - extentStart;
        if (offset >= length) {
            extentStart += length;
            extents->next();
            continue;
        }
        fs::IBlockBuffer* buffer = m_builder.getPartitionBuffer(extents->getPartition());
        if (!buffer)
            throw fs::CFilesystemCorrupt();
        // With 2048-byte blocks and offset 3000 into the extent, the transfer begins at the
        // extent's second block, 952 bytes in.
        int64_t block = extents->getLocation() + offset / blockSize;
        int64_t inBlock = offset % blockSize;
        // A piece stops at the end of the request or of this extent, whichever comes first.
        int64_t piece = std::min(count - done, length - offset);
        while (piece > 0) {
            // Aligned runs of whole blocks move straight between the caller's memory and the
            // buffer; a short count from the buffer is treated as corruption.
            if (inBlock == 0 && piece >= blockSize) {
                const int64_t whole = piece / blockSize;
                const int64_t moved = destination ? buffer->readBlocks(block, destination + done, whole)
                                                  : buffer->writeBlocks(block, source + done, whole);
                if (moved != whole)
                    throw fs::CFilesystemCorrupt();
                block += whole;
                done += whole * blockSize;
                piece -= whole * blockSize;
                m_position += whole * blockSize;
                continue;
            }
            // A partial block is read into the scratch block; a write patches it there and writes
            // the whole block back, so the block's other bytes survive.
            const int64_t part = std::min(piece, blockSize - inBlock);
            uint8_t* scratch = scratchBlock(blockSize);
            if (buffer->readBlocks(block, scratch, 1) != 1)
                throw fs::CFilesystemCorrupt();
            if (destination) {
                std::memcpy(destination + done, scratch + inBlock, size_t(part));
            } else {
                std::memcpy(scratch + inBlock, source + done, size_t(part));
                if (buffer->writeBlocks(block, scratch, 1) != 1)
                    throw fs::CFilesystemCorrupt();
            }
            ++block;
            inBlock = 0;
            done += part;
            piece -= part;
            m_position += part;
        }
    }
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setFileType(uint8_t type)
{
    this->openEntry().icbTag.fileType = type;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setPermissions(uint32_t permissions)
{
    this->openEntry().permissions = permissions;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setUid(uint32_t uid)
{
    this->openEntry().uid = uid;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setGid(uint32_t gid)
{
    this->openEntry().gid = gid;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setModificationTime(const Timestamp& time)
{
    this->openEntry().modificationTime = time;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setAccessTime(const Timestamp& time)
{
    this->openEntry().accessTime = time;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::setAttributeTime(const Timestamp& time)
{
    this->openEntry().attributeTime = time;
}

template <typename Node, uint16_t Tag, typename Interface>
void CFileBase<Node, Tag, Interface>::getIcb(int32_t& partition, int64_t& block) const
{
    partition = this->m_partition;
    block = this->m_block;
}

// Origin 0 counts from the start, 1 from the current position, 2 from the end; other origins
// throw. The target must lie between 0 and the size, so seeking past the end throws. The cache is
// not flushed, as it keeps its own block position.
template <typename Node, uint16_t Tag, typename Interface>
int64_t CFileBase<Node, Tag, Interface>::seek(int64_t offset, int origin)
{
    const int64_t size = getSize();
    int64_t base = 0;
    if (origin == 1)
        base = m_position;
    else if (origin == 2)
        base = size;
    else if (origin != 0)
        throw fs::CException();
    const int64_t target = base + offset;
    if (target < 0 || target > size)
        throw fs::CException();
    m_position = target;
    return target;
}

template <typename Node, uint16_t Tag, typename Interface>
bool CFileBase<Node, Tag, Interface>::isEmbedded() const
{
    return state().getAllocationType() == kAllocationEmbedded;
}

// All allocation work goes through here, so any such call on an unopened file throws CException.
template <typename Node, uint16_t Tag, typename Interface>
CAllocationState& CFileBase<Node, Tag, Interface>::state() const
{
    if (!m_state)
        throw fs::CException();
    return *m_state;
}

// The class is built for plain file entries with IFile and for extended entries with
// IExtendedFile.
template class CFileBase<CFileNodeBase<FileEntry>, FileEntry::kTagIdentifier, IFile>;
template class CFileBase<CExtendedFileNode, ExtendedFileEntry::kTagIdentifier, IExtendedFile>;

namespace fs::udf {

// Only the extended entry records a creation time.
void CExtendedFile::setCreationTime(const Timestamp& time)
{
    openEntry().creationTime = time;
}

}  // namespace fs::udf
