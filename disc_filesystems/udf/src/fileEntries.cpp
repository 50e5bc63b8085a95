/*
 * Creates, checks and serialises entry-level descriptors. initialiseNewEntry zeroes a FileEntry or
 * ExtendedFileEntry and fills the shared fields through one template, with the allocation type
 * chosen by newEntryAllocationType. checkLoadedEntry validates a block read from disc through
 * CEntryView and checkTag. buildFileIdentifierDescriptor and parseFileIdentifierDescriptor write
 * and read the variable-length identifier descriptor as a fixed header, then implementation-use
 * bytes, then identifier bytes.
 */
#include "disc_filesystems/udf/fileEntries.h"

#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <cstring>

namespace fs::udf {

namespace {

template <typename Entry>
void initialiseCommon(Entry& entry, uint64_t uniqueId, uint16_t allocationType, const Timestamp& now)
{
    std::memset(&entry, 0, sizeof(entry));
    // Only the tag identifier is set; version, serial, CRC length, CRC and checksum stay zero from
    // the memset.
    entry.tag.tagIdentifier = Entry::kTagIdentifier;
    entry.icbTag.strategyType = 4;
    entry.icbTag.maximumNumberOfEntries = 1;
    entry.icbTag.fileType = kFileTypeFile;
    // Flags keep only the allocation-type bits of the argument.
    entry.icbTag.flags = allocationType & kAllocationTypeMask;
    entry.uid = kNoId;
    entry.gid = kNoId;
    entry.permissions = kDefaultPermissions;
    entry.fileLinkCount = 1;
    entry.accessTime = now;
    entry.modificationTime = now;
    entry.attributeTime = now;
    entry.checkpoint = 1;
    entry.uniqueId = uniqueId;
}

}  // namespace

uint16_t newEntryAllocationType(bool embedded, bool hasMetadataPartition)
{
    if (embedded)
        return kAllocationEmbedded;
    // Embedded data takes precedence; otherwise long descriptors are used when a metadata
    // partition exists and short ones when it does not.
    return hasMetadataPartition ? kAllocationLong : kAllocationShort;
}

void initialiseNewEntry(FileEntry& entry, uint64_t uniqueId, uint16_t allocationType, const Timestamp& now)
{
    initialiseCommon(entry, uniqueId, allocationType, now);
}

void initialiseNewEntry(ExtendedFileEntry& entry, uint64_t uniqueId, uint16_t allocationType,
                        const Timestamp& now)
{
    initialiseCommon(entry, uniqueId, allocationType, now);
    entry.creationTime = now;
}

uint64_t recordedEntrySize(const void* entry)
{
    const CEntryView view(const_cast<void*>(entry));
    // The header up to the descriptor area plus the allocation descriptors, which is the span
    // checkTag is allowed to read.
    return view.getDescriptorOffset() + view.getLengthOfAllocationDescriptors();
}

uint16_t checkLoadedEntry(const void* entry, size_t blockSize)
{
    // The block must hold the larger fixed header before the view reads any length field from it.
    if (blockSize < ExtendedFileEntry::kFixedSize)
        throw fs::CFilesystemCorrupt();
    const CEntryView view(const_cast<void*>(entry));
    const uint64_t size = recordedEntrySize(entry);
    // The computed size must fit inside the block, and the tag checksum and CRC must verify within
    // that size.
    if (size > blockSize || !checkTag(entry, size))
        throw fs::CFilesystemCorrupt();
    return view.getTagIdentifier();
}

uint64_t icbBlockCount(uint32_t extentLength, uint64_t blockSize)
{
    // Rounds up to whole blocks; e.g. 4097 bytes with 2048-byte blocks gives 3.
    return (uint64_t(extentBytes(extentLength)) + blockSize - 1) / blockSize;
}

std::vector<uint8_t> buildFileIdentifierDescriptor(const SFileIdentifierFields& fields)
{
    // The identifier length is stored in one byte and the implementation-use length in 16 bits, so
    // longer inputs cannot be represented.
    if (fields.identifier.size() > 255 || fields.implementationUse.size() > 0xFFFF)
        throw fs::CUnsupported();
    const size_t size = fileIdentifierDescriptorSize(fields.implementationUse.size(), fields.identifier.size());
    // Zero-filled, so any bytes of size beyond header, implementation use and identifier stay
    // zero.
    std::vector<uint8_t> bytes(size, 0);
    FileIdentifierDescriptor header{};
    // The CRC length covers everything after the tag; the tag's location, CRC and checksum are
    // left zero here.
    initialiseTag(header.tag, FileIdentifierDescriptor::kTagIdentifier, fields.descriptorVersion,
                  fields.tagSerialNumber, static_cast<uint16_t>(size - sizeof(Tag)));
    header.fileVersionNumber = fields.fileVersionNumber;
    header.fileCharacteristics = fields.characteristics;
    header.lengthOfFileIdentifier = static_cast<uint8_t>(fields.identifier.size());
    header.icb.extentLength = fields.icbExtentLength;
    header.icb.extentLocation.logicalBlockNumber = fields.icbBlock;
    header.icb.extentLocation.partitionReferenceNumber = fields.icbPartition;
    // The unique ID is stored in host byte order at offset 2 of the ICB's implementation-use
    // bytes, the same place parseFileIdentifierDescriptor reads it from.
    std::memcpy(header.icb.implementationUse + 2, &fields.uniqueId, sizeof(fields.uniqueId));
    header.lengthOfImplementationUse = static_cast<uint16_t>(fields.implementationUse.size());
    std::memcpy(bytes.data(), &header, sizeof(header));
    if (!fields.implementationUse.empty())
        std::memcpy(bytes.data() + sizeof(header), fields.implementationUse.data(), fields.implementationUse.size());
    if (!fields.identifier.empty())
        std::memcpy(bytes.data() + sizeof(header) + fields.implementationUse.size(), fields.identifier.data(),
                    fields.identifier.size());
    return bytes;
}

SFileIdentifierFields parseFileIdentifierDescriptor(const void* descriptor, size_t available)
{
    if (available < sizeof(FileIdentifierDescriptor))
        throw fs::CFilesystemCorrupt();
    FileIdentifierDescriptor header;
    std::memcpy(&header, descriptor, sizeof(header));
    // The lengths come from the header, so the variable parts are bounds-checked against available
    // before being copied; the tag itself is not verified here.
    const size_t needed = sizeof(header) + size_t(header.lengthOfImplementationUse) + header.lengthOfFileIdentifier;
    if (needed > available)
        throw fs::CFilesystemCorrupt();
    const auto* bytes = static_cast<const uint8_t*>(descriptor);
    SFileIdentifierFields fields;
    fields.descriptorVersion = header.tag.descriptorVersion;
    fields.tagSerialNumber = header.tag.tagSerialNumber;
    fields.fileVersionNumber = header.fileVersionNumber;
    fields.characteristics = header.fileCharacteristics;
    fields.icbExtentLength = header.icb.extentLength;
    fields.icbBlock = header.icb.extentLocation.logicalBlockNumber;
    fields.icbPartition = header.icb.extentLocation.partitionReferenceNumber;
    std::memcpy(&fields.uniqueId, header.icb.implementationUse + 2, sizeof(fields.uniqueId));
    const uint8_t* implementationUse = bytes + sizeof(header);
    fields.implementationUse.assign(implementationUse, implementationUse + header.lengthOfImplementationUse);
    const uint8_t* identifier = implementationUse + header.lengthOfImplementationUse;
    fields.identifier.assign(identifier, identifier + header.lengthOfFileIdentifier);
    return fields;
}

void initialiseAllocationExtentDescriptor(AllocationExtentDescriptor& header, uint16_t descriptorVersion,
                                          uint16_t tagSerialNumber)
{
    std::memset(&header, 0, sizeof(header));
    initialiseTag(header.tag, AllocationExtentDescriptor::kTagIdentifier, descriptorVersion, tagSerialNumber, 8);
}

}  // namespace fs::udf
