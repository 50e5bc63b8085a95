/*
 * Builds a directory's contents in memory as a vector of encoded file identifier descriptors and
 * writes them out as the directory's data on commit. open seeds a newly created directory with its
 * parent entry; addFile and addDirectory append entries and update builder counters. The per-entry
 * accessors decode a stored descriptor, change one field and re-encode it. commit sorts the
 * entries, pads them against block boundaries, writes them and marks the entry as a directory, and
 * close commits anything still pending. The template is built for plain and extended file entries.
 */
#include "disc_filesystems/udf/TDirectory.h"

#include "disc_filesystems/udf/CDirectory.h"
#include "disc_filesystems/udf/CExtendedDirectory.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"

#include <algorithm>
#include <cstring>

using namespace fs::udf;

namespace {

// fileCharacteristics bit set when the caller asks to keep an entry's location.
constexpr uint8_t kKeepLocation = 0x20;
// fileCharacteristics bit that entryLess treats as the parent entry.
constexpr uint8_t kParentBit = 0x08;

// Entries are stored encoded, so every edit parses with this helper, changes fields and rebuilds
// the whole descriptor.
SFileIdentifierFields fieldsOf(const std::vector<uint8_t>& descriptor)
{
    return parseFileIdentifierDescriptor(descriptor.data(), descriptor.size());
}

// The parent entry first; then the recorded identifier bytes (compression ID
// included) as unsigned values, a prefix before the longer identifier; equal
// identifiers by ascending version.
bool entryLess(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Headers are copied out with memcpy so the byte vectors need no particular alignment; the
    // name starts after the header and the implementation-use area. Because the compression ID
    // byte is compared first, every name with ID 8 sorts ahead of every name with ID 16.
    FileIdentifierDescriptor left;
    FileIdentifierDescriptor right;
    std::memcpy(&left, a.data(), sizeof(left));
    std::memcpy(&right, b.data(), sizeof(right));
    const bool leftParent = (left.fileCharacteristics & kParentBit) != 0;
    const bool rightParent = (right.fileCharacteristics & kParentBit) != 0;
    if (leftParent != rightParent)
        return leftParent;
    // Two parent entries compare equal, so stable_sort keeps their original order.
    if (leftParent)
        return false;
    const uint8_t* leftName = a.data() + sizeof(left) + left.lengthOfImplementationUse;
    const uint8_t* rightName = b.data() + sizeof(right) + right.lengthOfImplementationUse;
    const uint8_t* leftEnd = leftName + left.lengthOfFileIdentifier;
    const uint8_t* rightEnd = rightName + right.lengthOfFileIdentifier;
    if (std::lexicographical_compare(leftName, leftEnd, rightName, rightEnd))
        return true;
    if (std::lexicographical_compare(rightName, rightEnd, leftName, leftEnd))
        return false;
    return left.fileVersionNumber < right.fileVersionNumber;
}

}  // namespace

template <typename File, typename Interface>
void TDirectory<File, Interface>::release()
{
    // Entries are discarded without being written, unlike close, which commits them first.
    m_entries.clear();
    File::release();
}

template <typename File, typename Interface>
uint32_t TDirectory<File, Interface>::open(int32_t partition, int64_t block, uint32_t flags)
{
    // Any directory already open is committed first, and the new one starts uncommitted so its
    // entries will be written.
    close();
    m_committed = false;
    const uint32_t result = File::open(partition, block, flags | IFile::kEmbedded);
    // A new directory gets embedded allocation and a parent entry that points at its own ICB until
    // setParent replaces it. An existing directory gets short allocation and no entries, so index
    // 0 is absent and at() throws std::out_of_range.
    if (result & IFile::kCreated) {
        File::setAllocationType(kAllocationEmbedded);
        uint64_t uniqueId = File::getUniqueId();
        SFileIdentifierFields fields;
        fields.descriptorVersion = this->getBuilder().getDescriptorVersion();
        fields.tagSerialNumber = this->getBuilder().getTagSerialNumber();
        fields.characteristics = kCharacteristicParentEntry;
        fields.icbExtentLength = static_cast<uint32_t>(this->getBuilder().getBlockSize());
        fields.icbBlock = static_cast<uint32_t>(block);
        fields.icbPartition = static_cast<uint16_t>(partition);
        fields.uniqueId = static_cast<uint32_t>(uniqueId);
        m_entries.push_back(buildFileIdentifierDescriptor(fields));
    } else {
        File::setAllocationType(kAllocationShort);
    }
    return result;
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::close()
{
    // Pending entries are written only if a directory is open; the base is reset and the entries
    // are dropped in both cases.
    if (this->isOpen() && !m_committed)
        commit();
    File::reset();
    m_entries.clear();
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::commit()
{
    if (m_committed)
        return;
    // Sorting comes first because the padding below depends on the final order of the entries.
    sortEntries();
    File::seek(0, 0);
    const size_t blockSize = size_t(this->getBuilder().getBlockSize());
    size_t free = blockSize;
    // free counts the bytes left in the current block. When the next entry would not fit, or would
    // leave too little room, the current entry is grown to fill the block so the next one starts
    // in a fresh block. With 2048-byte blocks, free 40 and a next entry of 44 bytes, the current
    // entry grows by 40.
    for (size_t index = 0; index < m_entries.size(); ++index) {
        free -= m_entries[index].size();
        // The last entry is never padded.
        if (index + 1 == m_entries.size())
            break;
        if (free == 0) {
            free = blockSize;
            continue;
        }
        const std::vector<uint8_t>& next = m_entries[index + 1];
        FileIdentifierDescriptor nextHeader;
        std::memcpy(&nextHeader, next.data(), sizeof(nextHeader));
        const size_t nextSize = next.size();
        // The leftover after the next entry must be at least enough to raise that entry's
        // implementation use to 32 bytes. With free 60, a 40-byte next entry and no implementation
        // use, the 20 bytes left are too few, so the current entry grows by 60.
        if (nextSize > free || free - nextSize < 32 - std::min<size_t>(32, nextHeader.lengthOfImplementationUse)) {
            growEntry(index, free);
            free = blockSize;
        }
    }
    // The size is the sum after padding, set before the entries are written from offset 0.
    int64_t total = 0;
    for (const auto& entry : m_entries)
        total += int64_t(entry.size());
    File::setSize(total);
    for (const auto& entry : m_entries)
        File::write(entry.data(), int64_t(entry.size()));
    File::flush();
    int32_t partition = 0;
    int64_t block = 0;
    // The ICB is read after the flush, and the builder registers the directory data only when it
    // is not in direct mode.
    File::getIcb(partition, block);
    if (!this->getBuilder().isDirectMode())
        this->getBuilder().registerDirectoryData(partition, block);
    File::setFileType(kFileTypeDirectory);
    File::commit();
    m_committed = true;
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::growEntry(size_t index, size_t bytes)
{
    // Pads the implementation-use area with zeros. When it first reaches 32 bytes, its start is
    // overwritten with the builder's implementation identifier: 0 + 40 bytes gets the identifier,
    // while 8 + 10 stays all zeros.
    SFileIdentifierFields fields = fieldsOf(m_entries[index]);
    const size_t oldLength = fields.implementationUse.size();
    fields.implementationUse.resize(oldLength + bytes, 0);
    if (oldLength < 32 && fields.implementationUse.size() >= 32) {
        Regid identifier{};
        this->getBuilder().setImplementationIdentifierOf(identifier);
        std::memcpy(fields.implementationUse.data(), &identifier, sizeof(identifier));
    }
    m_entries[index] = buildFileIdentifierDescriptor(fields);
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::getParentIcb(int32_t& partition, int64_t& block) const
{
    // The parent entry sits at index 0 because open pushes it first and sorting keeps it first.
    getEntryIcb(0, partition, block);
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::setParent(int32_t partition, int64_t block, uint64_t uniqueId)
{
    // Throws std::out_of_range if there are no entries, for example after opening an existing
    // directory.
    SFileIdentifierFields fields = fieldsOf(m_entries.at(0));
    fields.icbPartition = static_cast<uint16_t>(partition);
    fields.icbBlock = static_cast<uint32_t>(block);
    fields.icbExtentLength = static_cast<uint32_t>(this->getBuilder().getBlockSize());
    fields.uniqueId = static_cast<uint32_t>(uniqueId);
    m_entries[0] = buildFileIdentifierDescriptor(fields);
}

template <typename File, typename Interface>
size_t TDirectory<File, Interface>::addEntry(const std::u16string& name, int32_t partition, int64_t block,
                                             uint64_t uniqueId, uint8_t compressionId, uint8_t characteristics)
{
    // The returned index is the entry's position only until commit sorts the vector.
    SFileIdentifierFields fields;
    fields.descriptorVersion = this->getBuilder().getDescriptorVersion();
    fields.tagSerialNumber = this->getBuilder().getTagSerialNumber();
    fields.characteristics = characteristics;
    fields.icbExtentLength = static_cast<uint32_t>(this->getBuilder().getBlockSize());
    fields.icbBlock = static_cast<uint32_t>(block);
    fields.icbPartition = static_cast<uint16_t>(partition);
    fields.uniqueId = static_cast<uint32_t>(uniqueId);
    // effectiveCompressionId may choose another compression ID for this name than the one
    // requested.
    fields.identifier = encodeDcharacters(name, effectiveCompressionId(name, compressionId));
    m_entries.push_back(buildFileIdentifierDescriptor(fields));
    return m_entries.size() - 1;
}

template <typename File, typename Interface>
size_t TDirectory<File, Interface>::addDirectory(const std::u16string& name, int32_t partition, int64_t block,
                                                 uint64_t uniqueId, uint8_t compressionId, bool keepLocation)
{
    // Each subdirectory added raises this directory's link count by one.
    const size_t index = addEntry(name, partition, block, uniqueId, compressionId,
                                  uint8_t(kCharacteristicDirectory | (keepLocation ? kKeepLocation : 0)));
    File::setLinkCount(static_cast<uint16_t>(File::getLinkCount() + 1));
    this->getBuilder().countDirectory();
    return index;
}

template <typename File, typename Interface>
size_t TDirectory<File, Interface>::addFile(const std::u16string& name, int32_t partition, int64_t block,
                                            uint64_t uniqueId, uint8_t compressionId, bool keepLocation)
{
    const size_t index =
        addEntry(name, partition, block, uniqueId, compressionId, uint8_t(keepLocation ? kKeepLocation : 0));
    this->getBuilder().countFile();
    return index;
}

template <typename File, typename Interface>
std::u16string TDirectory<File, Interface>::getEntryName(size_t index) const
{
    const SFileIdentifierFields fields = fieldsOf(m_entries.at(index));
    return decodeDcharacters(fields.identifier.data(), fields.identifier.size());
}

template <typename File, typename Interface>
uint16_t TDirectory<File, Interface>::getEntryVersion(size_t index) const
{
    return fieldsOf(m_entries.at(index)).fileVersionNumber;
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::getEntryIcb(size_t index, int32_t& partition, int64_t& block) const
{
    const SFileIdentifierFields fields = fieldsOf(m_entries.at(index));
    partition = fields.icbPartition;
    block = fields.icbBlock;
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::setEntryIcb(size_t index, int32_t partition, int64_t block)
{
    // Only the location changes; the extent length and unique ID stay as they were recorded.
    SFileIdentifierFields fields = fieldsOf(m_entries.at(index));
    fields.icbPartition = static_cast<uint16_t>(partition);
    fields.icbBlock = static_cast<uint32_t>(block);
    m_entries[index] = buildFileIdentifierDescriptor(fields);
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::renameEntry(size_t index, const std::u16string& name, uint8_t compressionId)
{
    SFileIdentifierFields fields = fieldsOf(m_entries.at(index));
    fields.identifier = encodeDcharacters(name, effectiveCompressionId(name, compressionId));
    m_entries[index] = buildFileIdentifierDescriptor(fields);
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::setEntryVersion(size_t index, uint16_t version)
{
    SFileIdentifierFields fields = fieldsOf(m_entries.at(index));
    fields.fileVersionNumber = version;
    m_entries[index] = buildFileIdentifierDescriptor(fields);
}

template <typename File, typename Interface>
void TDirectory<File, Interface>::sortEntries()
{
    // stable_sort keeps insertion order among entries that compare equal.
    std::stable_sort(m_entries.begin(), m_entries.end(), entryLess);
}

// Members are defined in this file, so only these two pairings can be used by other files.
template class TDirectory<CFile, IDirectory>;
template class TDirectory<CExtendedFile, IExtendedDirectory>;
