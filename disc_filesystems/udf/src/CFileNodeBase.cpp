/*
 * Holds a file entry read into owned bytes and answers questions about it without a writable
 * buffer. Accessors read through entry(); once unloaded they return -1, zero or a default
 * timestamp, while openEntry throws. readAll walks the allocation extents through an
 * IPartitionReader block by block to gather the content, and loadNode reads an entry's blocks from
 * a partition and chooses the plain or extended node type by its tag identifier.
 */
#include "disc_filesystems/udf/CFileNodeBase.h"

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/CExtendedFileNode.h"
#include "disc_filesystems/udf/IPartitionReader.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <cstring>
#include <memory>

using namespace fs::udf;

template <typename Entry>
CFileNodeBase<Entry>::CFileNodeBase(int32_t partition, int64_t block, int64_t blockSize, std::vector<uint8_t> entry)
    : m_partition(partition), m_block(block), m_blockSize(blockSize), m_ownedEntry(std::move(entry))
{
    // An empty vector leaves the node unloaded, so every accessor takes its fallback path.
    m_entry = m_ownedEntry.empty() ? nullptr : m_ownedEntry.data();
}

template <typename Entry>
void CFileNodeBase<Entry>::release()
{
    delete this;
}

template <typename Entry>
Entry& CFileNodeBase<Entry>::openEntry() const
{
    if (!m_entry)
        throw fs::CException();
    return *entry();
}

template <typename Entry>
int64_t CFileNodeBase<Entry>::getSize() const
{
    return m_entry ? int64_t(entry()->informationLength) : -1;
}

template <typename Entry>
int64_t CFileNodeBase<Entry>::getBlockCount() const
{
    if (!m_entry || m_blockSize <= 0)
        return -1;
    // Rounded up: 5000 bytes in 2048-byte blocks give 3; an unloaded node or a block size of 0 or
    // less gives -1.
    return (int64_t(entry()->informationLength) + m_blockSize - 1) / m_blockSize;
}

template <typename Entry>
CEnumAllocationDescriptors* CFileNodeBase<Entry>::createAllocationEnumerator(IPartitionReader* volume) const
{
    if (!m_entry)
        return nullptr;
    return fs::udf::createAllocationEnumerator(m_entry, m_partition, m_block, m_blockSize, volume);
}

template <typename Entry>
uint8_t CFileNodeBase<Entry>::getFileType() const
{
    return m_entry ? entry()->icbTag.fileType : 0;
}

template <typename Entry>
void CFileNodeBase<Entry>::unload()
{
    // The bytes are freed, not just cleared; afterwards the node behaves as if never loaded.
    m_ownedEntry.clear();
    m_ownedEntry.shrink_to_fit();
    m_entry = nullptr;
}

template <typename Entry>
Timestamp CFileNodeBase<Entry>::getModificationTime() const
{
    return m_entry ? entry()->modificationTime : Timestamp{};
}

template <typename Entry>
Timestamp CFileNodeBase<Entry>::getAccessTime() const
{
    return m_entry ? entry()->accessTime : Timestamp{};
}

template <typename Entry>
Timestamp CFileNodeBase<Entry>::getAttributeTime() const
{
    return m_entry ? entry()->attributeTime : Timestamp{};
}

// The recorded information length is not trusted for the allocation: the
// content grows only by what the extents deliver from the volume.
template <typename Entry>
std::vector<uint8_t> CFileNodeBase<Entry>::readAll(IPartitionReader* volume) const
{
    if (!m_entry || !volume || m_blockSize <= 0)
        throw fs::CFilesystemCorrupt();
    std::unique_ptr<CEnumAllocationDescriptors, SReleaseEnumExtents> extents(createAllocationEnumerator(volume));
    if (!extents || !extents->isValid())
        throw fs::CFilesystemCorrupt();
    const uint64_t size = entry()->informationLength;
    std::vector<uint8_t> content;
    std::vector<uint8_t> block(size_t(m_blockSize), 0);
    // Extents are consumed until the recorded length is gathered or the enumerator runs out.
    for (bool valid = true; valid && content.size() < size; valid = extents->next()) {
        int64_t remaining = std::min<int64_t>(extents->getLength(), int64_t(size - content.size()));
        // Blocks wholly inside the extent's offset are read and passed over: offset 5000 with
        // 2048-byte blocks skips two blocks and starts 904 bytes into the third.
        int64_t offset = extents->getOffset();
        for (int64_t index = 0; remaining > 0; ++index) {
            if (!volume->readPartitionBlocks(extents->getPartition(), extents->getLocation() + index, block.data(), 1))
                throw fs::CFilesystemCorrupt();
            if (offset >= m_blockSize) {
                offset -= m_blockSize;
                continue;
            }
            const int64_t take = std::min(remaining, m_blockSize - offset);
            content.insert(content.end(), block.begin() + offset, block.begin() + offset + take);
            remaining -= take;
            offset = 0;
        }
    }
    // Extents that end before the recorded length is reached make the entry corrupt.
    if (content.size() < size)
        throw fs::CFilesystemCorrupt();
    return content;
}

template class CFileNodeBase<FileEntry>;
template class CFileNodeBase<ExtendedFileEntry>;

namespace fs::udf {

Timestamp CExtendedFileNode::getCreationTime() const
{
    return m_entry ? entry()->creationTime : Timestamp{};
}

IFileNode* loadNode(IPartitionReader& volume, int32_t partition, int64_t block, uint32_t extentLength)
{
    const int64_t blockSize = volume.getLogicalBlockSize();
    // At least one block is read even when the extent length rounds to none.
    const int64_t count = std::max<int64_t>(1, int64_t(icbBlockCount(extentLength, uint64_t(blockSize))));
    std::vector<uint8_t> buffer(size_t(count * blockSize), 0);
    // A failed read yields null rather than an exception.
    if (!volume.readPartitionBlocks(partition, block, buffer.data(), count))
        return nullptr;
    // Any identifier other than the plain file entry's yields an extended node.
    const uint16_t identifier = checkLoadedEntry(buffer.data(), size_t(blockSize));
    if (identifier == FileEntry::kTagIdentifier)
        return new CFileNodeBase<FileEntry>(partition, block, blockSize, std::move(buffer));
    return new CExtendedFileNode(partition, block, blockSize, std::move(buffer));
}

}  // namespace fs::udf
