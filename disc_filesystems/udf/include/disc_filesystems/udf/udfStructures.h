/*
 * Every descriptor begins with a 16-byte Tag; the entry types embed an IcbTag and Long_ad fields,
 * and Long_ad and Ext_ad embed an Lb_addr. A File Entry or Extended File Entry is followed in its
 * own block by L_EA bytes of extended attributes and then L_AD bytes of allocation descriptors or
 * embedded data. A File Identifier Descriptor and a continuation block header are likewise
 * followed by their variable parts. The enumerations and helpers at the end give the values stored
 * in tag identifiers, ICB flags, file types and the packed extent length.
 */
#pragma once

// The recorded UDF structures (ECMA-167 with the OSTA UDF profile), laid out
// byte for byte as on disc. The writer works directly in the image's block
// memory through these types, so they are packed and little-endian like the
// medium; the static checks below pin every offset the writer relies on.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace fs::udf {

static_assert(std::endian::native == std::endian::little,
              "UDF structures are accessed in place and need a little-endian host");

#pragma pack(push, 1)

// The checksum at byte 4 is the sum modulo 256 of bytes 0-3 and 5-15. The CRC covers
// descriptorCRCLength bytes behind the tag, and tagLocation is the logical block that holds the
// descriptor, so both must be set before the checksum.
struct Tag {
    uint16_t tagIdentifier;
    uint16_t descriptorVersion;
    uint8_t tagChecksum;
    uint8_t reserved;
    uint16_t tagSerialNumber;
    uint16_t descriptorCRC;
    uint16_t descriptorCRCLength;
    uint32_t tagLocation;
};

// Per ECMA-167, bits 12-15 of typeAndTimezone hold the type (1 for local time) and bits 0-11 a
// signed offset in minutes, with -2047 for an unspecified zone.
struct Timestamp {
    uint16_t typeAndTimezone;
    int16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t centiseconds;
    uint8_t hundredsOfMicroseconds;
    uint8_t microseconds;
};

struct Charspec {
    uint8_t characterSetType;
    uint8_t characterSetInfo[63];
};

// Entity identifier (regid).
struct Regid {
    // The text takes up to 23 bytes, zero padded; the 8-byte suffix at offset 24 holds whatever
    // the identifier's form puts there (revision, OS class, implementation numbers).
    uint8_t flags;
    char identifier[23];
    uint8_t identifierSuffix[8];
};

// Lb_addr is 6 bytes only because of pack(1): padded to 8, it would move Long_ad's
// implementationUse from offset 10 to 12 and make Long_ad 20 bytes instead of 16.
struct Lb_addr {
    uint32_t logicalBlockNumber;
    uint16_t partitionReferenceNumber;
};

// No partition field: the position is a block in the partition of the entry the descriptor belongs
// to.
struct Short_ad {
    uint32_t extentLength;
    uint32_t extentPosition;
};

// Names its partition, so it may point into another one; in a File Identifier Descriptor,
// implementationUse carries the low 32 bits of the target's unique ID.
struct Long_ad {
    uint32_t extentLength;
    Lb_addr extentLocation;
    uint8_t implementationUse[6];
};

struct Ext_ad {
    uint32_t extentLength;
    uint32_t recordedLength;
    uint32_t informationLength;
    Lb_addr extentLocation;
    uint8_t implementationUse[2];
};

// Bits 0-2 of flags select the allocation descriptor form; new entries use strategy type 4 with
// one entry.
struct IcbTag {
    uint32_t priorRecordedNumberOfDirectEntries;
    uint16_t strategyType;
    uint8_t strategyParameter[2];
    uint16_t maximumNumberOfEntries;
    uint8_t reserved;
    uint8_t fileType;
    Lb_addr parentIcbLocation;
    uint16_t flags;
};

// informationLength is the file size in bytes; with embedded allocation the data itself fills the
// descriptor area behind the extended attributes.
struct FileEntry {
    Tag tag;
    IcbTag icbTag;
    uint32_t uid;
    uint32_t gid;
    uint32_t permissions;
    uint16_t fileLinkCount;
    uint8_t recordFormat;
    uint8_t recordDisplayAttributes;
    uint32_t recordLength;
    uint64_t informationLength;
    uint64_t logicalBlocksRecorded;
    Timestamp accessTime;
    Timestamp modificationTime;
    Timestamp attributeTime;
    uint32_t checkpoint;
    Long_ad extendedAttributeIcb;
    Regid implementationIdentifier;
    uint64_t uniqueId;
    uint32_t lengthOfExtendedAttributes;
    uint32_t lengthOfAllocationDescriptors;

    static constexpr uint16_t kTagIdentifier = 261;
    static constexpr uint32_t kFixedSize = 176;
};

// Forty more fixed bytes than FileEntry (objectSize, creationTime, reserved, stream directory ICB)
// push the shared trailing fields from 168/172 to 208/212, so code serving both entry kinds cannot
// use one layout.
struct ExtendedFileEntry {
    Tag tag;
    IcbTag icbTag;
    uint32_t uid;
    uint32_t gid;
    uint32_t permissions;
    uint16_t fileLinkCount;
    uint8_t recordFormat;
    uint8_t recordDisplayAttributes;
    uint32_t recordLength;
    uint64_t informationLength;
    uint64_t objectSize;
    uint64_t logicalBlocksRecorded;
    Timestamp accessTime;
    Timestamp modificationTime;
    Timestamp creationTime;
    Timestamp attributeTime;
    uint32_t checkpoint;
    uint32_t reserved;
    Long_ad extendedAttributeIcb;
    Long_ad streamDirectoryIcb;
    Regid implementationIdentifier;
    uint64_t uniqueId;
    uint32_t lengthOfExtendedAttributes;
    uint32_t lengthOfAllocationDescriptors;

    static constexpr uint16_t kTagIdentifier = 266;
    static constexpr uint32_t kFixedSize = 216;
};

// The fixed header of a File Identifier Descriptor; the implementation use
// and the file identifier follow it.
struct FileIdentifierDescriptor {
    // Behind the 38 fixed bytes come the implementation use, the file identifier and zeros up to a
    // multiple of 4: with L_IU 0 and L_FI 9 the record is 47 bytes, padded to 48.
    Tag tag;
    uint16_t fileVersionNumber;
    uint8_t fileCharacteristics;
    uint8_t lengthOfFileIdentifier;
    Long_ad icb;
    uint16_t lengthOfImplementationUse;

    static constexpr uint16_t kTagIdentifier = 257;
    static constexpr uint32_t kFixedSize = 38;
};

// The header of a continuation block; the allocation descriptors follow it.
struct AllocationExtentDescriptor {
    // The CRC-covered part is only the 8 bytes after the tag, so the tag must be finished again
    // whenever lengthOfAllocationDescriptors changes.
    Tag tag;
    uint32_t previousAllocationExtentLocation;
    uint32_t lengthOfAllocationDescriptors;

    static constexpr uint16_t kTagIdentifier = 258;
    static constexpr uint32_t kFixedSize = 24;
};

#pragma pack(pop)

// A wrong size or offset fails the build, since every field is accessed directly in block memory.
static_assert(sizeof(Tag) == 16);
static_assert(offsetof(Tag, tagChecksum) == 4 && offsetof(Tag, tagSerialNumber) == 6);
static_assert(offsetof(Tag, descriptorCRC) == 8 && offsetof(Tag, descriptorCRCLength) == 10);
static_assert(offsetof(Tag, tagLocation) == 12);
static_assert(sizeof(Timestamp) == 12);
static_assert(sizeof(Charspec) == 64);
static_assert(sizeof(Regid) == 32 && offsetof(Regid, identifierSuffix) == 24);
static_assert(sizeof(Lb_addr) == 6);
static_assert(sizeof(Short_ad) == 8);
static_assert(sizeof(Long_ad) == 16);
static_assert(sizeof(Ext_ad) == 20 && offsetof(Ext_ad, extentLocation) == 12);
static_assert(sizeof(IcbTag) == 20 && offsetof(IcbTag, fileType) == 11 && offsetof(IcbTag, flags) == 18);

static_assert(sizeof(FileEntry) == FileEntry::kFixedSize);
static_assert(offsetof(FileEntry, icbTag) == 16 && offsetof(FileEntry, uid) == 36);
static_assert(offsetof(FileEntry, permissions) == 44 && offsetof(FileEntry, fileLinkCount) == 48);
static_assert(offsetof(FileEntry, recordLength) == 52 && offsetof(FileEntry, informationLength) == 56);
static_assert(offsetof(FileEntry, logicalBlocksRecorded) == 64 && offsetof(FileEntry, accessTime) == 72);
static_assert(offsetof(FileEntry, modificationTime) == 84 && offsetof(FileEntry, attributeTime) == 96);
static_assert(offsetof(FileEntry, checkpoint) == 108 && offsetof(FileEntry, extendedAttributeIcb) == 112);
static_assert(offsetof(FileEntry, implementationIdentifier) == 128 && offsetof(FileEntry, uniqueId) == 160);
static_assert(offsetof(FileEntry, lengthOfExtendedAttributes) == 168);
static_assert(offsetof(FileEntry, lengthOfAllocationDescriptors) == 172);

static_assert(sizeof(ExtendedFileEntry) == ExtendedFileEntry::kFixedSize);
static_assert(offsetof(ExtendedFileEntry, objectSize) == 64);
static_assert(offsetof(ExtendedFileEntry, logicalBlocksRecorded) == 72);
static_assert(offsetof(ExtendedFileEntry, accessTime) == 80);
static_assert(offsetof(ExtendedFileEntry, modificationTime) == 92);
static_assert(offsetof(ExtendedFileEntry, creationTime) == 104);
static_assert(offsetof(ExtendedFileEntry, attributeTime) == 116);
static_assert(offsetof(ExtendedFileEntry, checkpoint) == 128);
static_assert(offsetof(ExtendedFileEntry, extendedAttributeIcb) == 136);
static_assert(offsetof(ExtendedFileEntry, streamDirectoryIcb) == 152);
static_assert(offsetof(ExtendedFileEntry, implementationIdentifier) == 168);
static_assert(offsetof(ExtendedFileEntry, uniqueId) == 200);
static_assert(offsetof(ExtendedFileEntry, lengthOfExtendedAttributes) == 208);
static_assert(offsetof(ExtendedFileEntry, lengthOfAllocationDescriptors) == 212);

static_assert(sizeof(FileIdentifierDescriptor) == FileIdentifierDescriptor::kFixedSize);
static_assert(offsetof(FileIdentifierDescriptor, icb) == 20);
static_assert(offsetof(FileIdentifierDescriptor, lengthOfImplementationUse) == 36);
static_assert(sizeof(AllocationExtentDescriptor) == AllocationExtentDescriptor::kFixedSize);

// Tag identifiers of the descriptors the writer records or reads.
enum TagIdentifier : uint16_t {
    kTagPrimaryVolumeDescriptor = 1,
    kTagAnchorVolumeDescriptorPointer = 2,
    kTagImplementationUseVolumeDescriptor = 4,
    kTagPartitionDescriptor = 5,
    kTagLogicalVolumeDescriptor = 6,
    kTagUnallocatedSpaceDescriptor = 7,
    kTagTerminatingDescriptor = 8,
    kTagLogicalVolumeIntegrityDescriptor = 9,
    kTagFileSetDescriptor = 256,
    kTagFileIdentifierDescriptor = 257,
    kTagAllocationExtentDescriptor = 258,
    kTagFileEntry = 261,
    kTagSpaceBitmapDescriptor = 264,
    kTagExtendedFileEntry = 266,
};

// Allocation descriptor forms in bits 0-2 of the ICB tag flags.
enum AllocationType : uint16_t {
    // Embedded keeps the file data in the entry's descriptor area; values 4-7 are reserved and
    // rejected on load.
    kAllocationShort = 0,
    kAllocationLong = 1,
    kAllocationExtended = 2,
    kAllocationEmbedded = 3,
};
constexpr uint16_t kAllocationTypeMask = 7;

// Extent types in the top two bits of an extent length.
constexpr uint32_t kExtentLengthMask = 0x3FFFFFFF;
// A continuation extent points at the next block of allocation descriptors; its length is one
// block.
constexpr uint32_t kExtentTypeRecorded = 0;
constexpr uint32_t kExtentTypeContinuation = 3;

constexpr uint32_t extentType(uint32_t extentLength) { return extentLength >> 30; }
constexpr uint32_t extentBytes(uint32_t extentLength) { return extentLength & kExtentLengthMask; }
// makeExtentLength(3, 2048) gives 0xC0000800, which extentType maps back to 3 and extentBytes to
// 2048; byte counts of 2^30 or more lose their high bits, so extents stay within maxExtentLength.
constexpr uint32_t makeExtentLength(uint32_t type, uint32_t bytes)
{
    return (type << 30) | (bytes & kExtentLengthMask);
}

// File types of the ICB tag.
enum FileType : uint8_t {
    // Values 250-252 mark the metadata file, its mirror and its bitmap.
    kFileTypeDirectory = 4,
    kFileTypeFile = 5,
    kFileTypeMetadata = 250,
    kFileTypeMetadataMirror = 251,
    kFileTypeMetadataBitmap = 252,
};

}  // namespace fs::udf
