#pragma once

// Making and checking the entries of files and directories: the values a new
// File Entry or Extended File Entry receives, the checks a loaded entry must
// pass, File Identifier Descriptors, and the header of a continuation block.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fs::udf {

constexpr uint32_t kDefaultPermissions = 5285;  // read and execute for owner, group and others
constexpr uint32_t kNoId = 0xFFFFFFFF;           // uid and gid of a new entry

// File characteristics of a File Identifier Descriptor.
constexpr uint8_t kCharacteristicDirectory = 0x02;
constexpr uint8_t kCharacteristicParentEntry = 0x0B;  // existence bit, directory, parent

// Allocation type of a new entry: embedded when asked, long_ad on a volume
// with a metadata partition, short_ad otherwise.
uint16_t newEntryAllocationType(bool embedded, bool hasMetadataPartition);

// Clears the fixed part and records the creation values: permissions 5285,
// uid and gid 0xFFFFFFFF, link count 1, file type 5, the ICB strategy (type 4,
// one entry), checkpoint 1 and every time set to now (the creation time
// only in an Extended File Entry).
void initialiseNewEntry(FileEntry& entry, uint64_t uniqueId, uint16_t allocationType, const Timestamp& now);
void initialiseNewEntry(ExtendedFileEntry& entry, uint64_t uniqueId, uint16_t allocationType,
                        const Timestamp& now);

// Size of the recorded entry: fixed part + L_EA + L_AD.
uint64_t recordedEntrySize(const void* entry);

// Checks an entry read from a volume: identifier 261 or 266, the fixed part,
// L_EA and L_AD within one block, and a sound tag over that length. Answers
// the tag identifier; throws fs::CFilesystemCorrupt otherwise.
uint16_t checkLoadedEntry(const void* entry, size_t blockSize);

// The blocks covered by the extent length of an ICB (its low 30 bits).
uint64_t icbBlockCount(uint32_t extentLength, uint64_t blockSize);

// Size of a File Identifier Descriptor: 38 + L_IU + L_FI rounded up to 4.
constexpr size_t fileIdentifierDescriptorSize(size_t lengthOfImplementationUse, size_t lengthOfFileIdentifier)
{
    return (FileIdentifierDescriptor::kFixedSize + lengthOfImplementationUse + lengthOfFileIdentifier + 3) & ~size_t(3);
}

struct SFileIdentifierFields {
    uint16_t descriptorVersion = 2;
    uint16_t tagSerialNumber = 1;
    uint16_t fileVersionNumber = 1;
    uint8_t characteristics = 0;
    uint32_t icbExtentLength = 0;  // the logical block size
    uint32_t icbBlock = 0;
    uint16_t icbPartition = 0;
    uint32_t uniqueId = 0;  // low 32 bits, kept in the ICB's implementation use
    std::vector<uint8_t> implementationUse;
    std::vector<uint8_t> identifier;  // recorded d-characters, see encodeDcharacters
};

// The whole descriptor, zero padded, with its tag started (identifier 257,
// CRC length = size - 16); location, CRC and checksum are finished later.
// Throws fs::CUnsupported when the identifier or the implementation use does
// not fit their length fields.
std::vector<uint8_t> buildFileIdentifierDescriptor(const SFileIdentifierFields& fields);

// Reads the fields back from a descriptor of the given available length;
// throws fs::CFilesystemCorrupt when the lengths leave the bytes available.
SFileIdentifierFields parseFileIdentifierDescriptor(const void* descriptor, size_t available);

// The header of a new continuation block: tag 258, CRC length 8, previous
// location 0, no descriptors yet.
void initialiseAllocationExtentDescriptor(AllocationExtentDescriptor& header, uint16_t descriptorVersion,
                                          uint16_t tagSerialNumber);

}  // namespace fs::udf
