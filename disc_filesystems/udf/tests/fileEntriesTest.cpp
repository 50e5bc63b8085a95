/*
 * Checks the file-entry helpers at byte level. It covers initialiseNewEntry for both entry kinds,
 * in-place access through CEntryView, checkLoadedEntry's rejection of bad entries, building,
 * sizing and parsing of File Identifier Descriptors, and the Allocation Extent Descriptor header.
 * Most tests build a 2048-byte block filled with 0xEE, run one helper and read fields back with
 * readAt at fixed offsets. recordedEntry chains initialiseNewEntry, CEntryView and finishTag to
 * produce an entry as it would be loaded.
 */
#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/CInvalidICBLocation.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

using namespace fs::udf;

namespace {

template <typename T>
T readAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    // memcpy avoids an unaligned, type-punned read from the byte vector.
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// The same timestamp is given to initialiseNewEntry and compared byte for byte against each time
// field the entry should fill.
Timestamp sampleTime()
{
    Timestamp time{};
    time.typeAndTimezone = 0x103C;
    time.year = 2026;
    time.month = 12;
    time.day = 17;
    return time;
}

std::vector<uint8_t> timeBytes()
{
    const Timestamp time = sampleTime();
    const auto* at = reinterpret_cast<const uint8_t*>(&time);
    return std::vector<uint8_t>(at, at + sizeof(time));
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t offset, size_t length)
{
    // offset + length must not exceed bytes.size(), because the iterator arithmetic is not
    // checked.
    return std::vector<uint8_t>(bytes.begin() + long(offset), bytes.begin() + long(offset + length));
}

// Offsets of ECMA-167 4/14.9 (File Entry) and 4/14.17 (Extended File Entry)
// against which the new entry is read back.
struct SEntryOffsets {
    size_t accessTime;
    size_t modificationTime;
    size_t attributeTime;
    size_t checkpoint;
    size_t uniqueId;
    size_t lengthOfAllocationDescriptors;
};

template <typename Entry>
std::vector<uint8_t> newEntryBytes(uint16_t allocationType)
{
    // The 0xEE filler lets expectNewEntry tell untouched bytes apart from written zeros.
    std::vector<uint8_t> block(2048, 0xEE);
    initialiseNewEntry(*reinterpret_cast<Entry*>(block.data()), 0x1122334455667788ull, allocationType, sampleTime());
    return block;
}

// Offsets shared by both entry kinds are checked directly, while those that differ between them
// come from the SEntryOffsets argument.
template <typename Entry>
void expectNewEntry(const SEntryOffsets& at)
{
    const auto block = newEntryBytes<Entry>(kAllocationLong);
    EXPECT_EQ(Entry::kTagIdentifier, readAt<uint16_t>(block, 0));
    // Offsets 16 to 63 are common to both kinds. The values at 20, 24 and 27, the allocation type
    // at 34, the all-ones words at 36 and 40 and the 1 at 48 are what a new entry starts with, and
    // the length at 56 starts at zero.
    EXPECT_EQ(0u, readAt<uint32_t>(block, 16));
    EXPECT_EQ(4, readAt<uint16_t>(block, 20));
    EXPECT_EQ(0, readAt<uint16_t>(block, 22));
    EXPECT_EQ(1, readAt<uint16_t>(block, 24));
    EXPECT_EQ(5, block[27]);
    EXPECT_EQ(kAllocationLong, readAt<uint16_t>(block, 34));
    EXPECT_EQ(0xFFFFFFFFu, readAt<uint32_t>(block, 36));
    EXPECT_EQ(0xFFFFFFFFu, readAt<uint32_t>(block, 40));
    EXPECT_EQ(5285u, readAt<uint32_t>(block, 44));
    EXPECT_EQ(1, readAt<uint16_t>(block, 48));
    EXPECT_EQ(0u, readAt<uint64_t>(block, 56));
    EXPECT_EQ(timeBytes(), slice(block, at.accessTime, 12));
    EXPECT_EQ(timeBytes(), slice(block, at.modificationTime, 12));
    EXPECT_EQ(timeBytes(), slice(block, at.attributeTime, 12));
    EXPECT_EQ(1u, readAt<uint32_t>(block, at.checkpoint));
    EXPECT_EQ(0x1122334455667788ull, readAt<uint64_t>(block, at.uniqueId));
    // Both the word just before the allocation-descriptor length and that length itself are zero,
    // so the new entry carries no trailing data yet.
    EXPECT_EQ(0u, readAt<uint32_t>(block, at.lengthOfAllocationDescriptors - 4));
    EXPECT_EQ(0u, readAt<uint32_t>(block, at.lengthOfAllocationDescriptors));
    // The first byte after the fixed part keeps its filler, so initialisation writes nothing
    // beyond kFixedSize.
    EXPECT_EQ(0xEE, block[Entry::kFixedSize]);
}

TEST(FileEntry, newEntryHoldsTheCreationValuesAtTheStandardOffsets)
{
    expectNewEntry<FileEntry>({72, 84, 96, 108, 160, 172});
}

TEST(ExtendedFileEntry, newEntryHoldsTheCreationValuesAtTheStandardOffsets)
{
    expectNewEntry<ExtendedFileEntry>({80, 92, 116, 128, 200, 212});
    // The extended entry has a fourth time field at 104, which is filled even with allocation type
    // 0.
    EXPECT_EQ(timeBytes(), slice(newEntryBytes<ExtendedFileEntry>(0), 104, 12));
}

TEST(FileEntry, newEntryAllocationTypeFollowsTheVolume)
{
    EXPECT_EQ(kAllocationEmbedded, newEntryAllocationType(true, true));
    EXPECT_EQ(kAllocationLong, newEntryAllocationType(false, true));
    EXPECT_EQ(kAllocationShort, newEntryAllocationType(false, false));
}

TEST(EntryView, readsAndWritesBothKindsInPlace)
{
    auto block = newEntryBytes<ExtendedFileEntry>(kAllocationShort);
    // Sets the 32-bit word at 208 to 16, which the view adds to the 216-byte fixed part to place
    // the descriptors at 232.
    std::memcpy(block.data() + 208, "\x10\0\0\0", 4);
    CEntryView view(block.data());
    EXPECT_TRUE(view.isExtended());
    EXPECT_EQ(216u + 16u, view.getDescriptorOffset());
    view.setAllocationType(kAllocationEmbedded);
    // The setters write straight into the block: the type at 34, the descriptor length at 212 and
    // the information length at 56. recordedEntrySize then adds the 40 descriptor bytes to 232.
    view.setLengthOfAllocationDescriptors(40);
    view.setInformationLength(0x123456789ull);
    EXPECT_EQ(kAllocationEmbedded, readAt<uint16_t>(block, 34));
    EXPECT_EQ(40u, readAt<uint32_t>(block, 212));
    EXPECT_EQ(0x123456789ull, readAt<uint64_t>(block, 56));
    EXPECT_EQ(216u + 16u + 40u, recordedEntrySize(block.data()));

    // Identifier 7 makes the block no kind of entry, so constructing a view throws.
    block[0] = 7;
    EXPECT_THROW(CEntryView{block.data()}, fs::CFilesystemCorrupt);
}

// An entry as the volume would have recorded it, with its tag finished.
std::vector<uint8_t> recordedEntry(uint32_t lengthOfAllocationDescriptors)
{
    auto block = newEntryBytes<FileEntry>(kAllocationShort);
    CEntryView view(block.data());
    view.setLengthOfAllocationDescriptors(lengthOfAllocationDescriptors);
    auto& tag = *reinterpret_cast<Tag*>(block.data());
    tag.descriptorVersion = 2;
    // 176 is the File Entry's fixed size, and the CRC covers everything after the 16-byte tag. So
    // 16 descriptor bytes give 176 - 16 + 16 = 176.
    tag.descriptorCRCLength = static_cast<uint16_t>(176 - 16 + lengthOfAllocationDescriptors);
    // The version and CRC length are set before finishTag because the checksum and CRC cover them.
    // The location recorded is 12.
    finishTag(block.data(), 12);
    return block;
}

TEST(LoadedEntry, soundEntryAnswersItsKind)
{
    const auto block = recordedEntry(16);
    EXPECT_EQ(kTagFileEntry, checkLoadedEntry(block.data(), block.size()));
}

TEST(LoadedEntry, entryWhoseDescriptorsLeaveTheBlockIsCorrupt)
{
    auto block = recordedEntry(16);
    // A length of 0x7FFFFFFF bytes of descriptors cannot fit in the 2048-byte block.
    std::memcpy(block.data() + 172, "\xFF\xFF\xFF\x7F", 4);
    EXPECT_THROW(checkLoadedEntry(block.data(), block.size()), fs::CFilesystemCorrupt);
}

TEST(LoadedEntry, entryWithABadCrcOrIdentifierIsCorrupt)
{
    auto block = recordedEntry(16);
    // Byte 180 lies in the CRC-covered range 16 to 191, so flipping it fails the CRC while the
    // checksum stays right.
    block[180] ^= 1;
    EXPECT_THROW(checkLoadedEntry(block.data(), block.size()), fs::CFilesystemCorrupt);
    block = recordedEntry(16);
    block[0] = 6;  // identifier 262
    // The tag is finished again so that its checksum and CRC are sound, leaving the identifier's
    // kind as the only reason for rejection.
    finishTag(block.data(), 12);
    EXPECT_THROW(checkLoadedEntry(block.data(), block.size()), fs::CFilesystemCorrupt);
}

TEST(LoadedEntry, icbExtentLengthCountsWholeBlocksOfItsLow30Bits)
{
    // 0xC0000800 keeps 0x800 = 2048 in its low 30 bits, which is one block; 2049 bytes round up to
    // two.
    EXPECT_EQ(1u, icbBlockCount(0xC0000800, 2048));
    EXPECT_EQ(2u, icbBlockCount(2049, 2048));
}

TEST(FileIdentifierDescriptor, recordsTheStandardLayoutPaddedToFourBytes)
{
    SFileIdentifierFields fields;
    fields.descriptorVersion = 3;
    fields.tagSerialNumber = 0;
    fields.characteristics = kCharacteristicDirectory;
    fields.icbExtentLength = 2048;
    fields.icbBlock = 0x01020304;
    fields.icbPartition = 1;
    fields.uniqueId = 0xA1B2C3D4;
    fields.identifier = encodeDcharacters(u"dir", 8);
    const auto bytes = buildFileIdentifierDescriptor(fields);

    ASSERT_EQ(44u, bytes.size());  // 38 + 4 rounded up to 44
    EXPECT_EQ(257, readAt<uint16_t>(bytes, 0));
    EXPECT_EQ(3, readAt<uint16_t>(bytes, 2));
    EXPECT_EQ(0, readAt<uint16_t>(bytes, 6));
    // The CRC length of 28 is the 44 bytes less the 16-byte tag.
    EXPECT_EQ(28, readAt<uint16_t>(bytes, 10));
    EXPECT_EQ(1, readAt<uint16_t>(bytes, 16));
    // The layout is: characteristics at 18, identifier length 4 at 19 (id byte plus 'dir'), ICB
    // length, block and partition from 20 to 29, unique id at 32, and implementation-use length 0
    // at 36.
    EXPECT_EQ(0x02, bytes[18]);
    EXPECT_EQ(4, bytes[19]);
    EXPECT_EQ(2048u, readAt<uint32_t>(bytes, 20));
    EXPECT_EQ(0x01020304u, readAt<uint32_t>(bytes, 24));
    EXPECT_EQ(1, readAt<uint16_t>(bytes, 28));
    EXPECT_EQ(0, readAt<uint16_t>(bytes, 30));
    EXPECT_EQ(0xA1B2C3D4u, readAt<uint32_t>(bytes, 32));
    EXPECT_EQ(0, readAt<uint16_t>(bytes, 36));
    // The identifier starts at 38, and two zero bytes pad it out to 44.
    EXPECT_EQ((std::vector<uint8_t>{8, 'd', 'i', 'r', 0, 0}), slice(bytes, 38, 6));

    // Parsing the built bytes gives back the same identifier, unique id and block.
    const auto parsed = parseFileIdentifierDescriptor(bytes.data(), bytes.size());
    EXPECT_EQ(fields.identifier, parsed.identifier);
    EXPECT_EQ(fields.uniqueId, parsed.uniqueId);
    EXPECT_EQ(fields.icbBlock, parsed.icbBlock);
}

TEST(FileIdentifierDescriptor, sizeRoundsUpToFourBytes)
{
    // The size is 38 fixed bytes plus implementation use plus identifier, rounded up to a multiple
    // of 4: 38 becomes 40, 41 becomes 44, and 38 + 32 + 2 = 72.
    EXPECT_EQ(40u, fileIdentifierDescriptorSize(0, 0));
    EXPECT_EQ(40u, fileIdentifierDescriptorSize(0, 2));
    EXPECT_EQ(44u, fileIdentifierDescriptorSize(0, 3));
    EXPECT_EQ(72u, fileIdentifierDescriptorSize(32, 2));
}

TEST(FileIdentifierDescriptor, implementationUseComesBeforeTheIdentifier)
{
    SFileIdentifierFields fields;
    fields.implementationUse.assign(6, 0xAB);
    fields.identifier = {8, 'x'};
    const auto bytes = buildFileIdentifierDescriptor(fields);
    // The implementation-use length goes at 36, and its bytes sit at 38 ahead of the identifier.
    EXPECT_EQ(6, readAt<uint16_t>(bytes, 36));
    EXPECT_EQ((std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 8, 'x'}), slice(bytes, 38, 8));
}

TEST(FileIdentifierDescriptor, lengthsBeyondTheBytesReadAreCorrupt)
{
    SFileIdentifierFields fields;
    fields.identifier = {8, 'a', 'b'};
    auto bytes = buildFileIdentifierDescriptor(fields);
    // An identifier length of 200 runs past the buffer, and a 30-byte buffer is shorter than the
    // 38-byte fixed part.
    bytes[19] = 200;
    EXPECT_THROW(parseFileIdentifierDescriptor(bytes.data(), bytes.size()), fs::CFilesystemCorrupt);
    EXPECT_THROW(parseFileIdentifierDescriptor(bytes.data(), 30), fs::CFilesystemCorrupt);
}

TEST(AllocationExtentDescriptor, headerIsTag258WithCrcLength8)
{
    std::vector<uint8_t> bytes(24, 0xEE);
    // The 24-byte header holds tag identifier 258, version 3 from the second argument, and CRC
    // length 8 covering the two zeroed words at 16 and 20.
    initialiseAllocationExtentDescriptor(*reinterpret_cast<AllocationExtentDescriptor*>(bytes.data()), 3, 0);
    EXPECT_EQ(258, readAt<uint16_t>(bytes, 0));
    EXPECT_EQ(3, readAt<uint16_t>(bytes, 2));
    EXPECT_EQ(8, readAt<uint16_t>(bytes, 10));
    EXPECT_EQ(0u, readAt<uint32_t>(bytes, 16));
    EXPECT_EQ(0u, readAt<uint32_t>(bytes, 20));
}

TEST(InvalidICBLocation, oneTypePerEntryKindBothFilesystemErrors)
{
    // Different identifiers give distinct types. 261 is still caught as fs::CException, and 266 by
    // its own type.
    static_assert(!std::is_same_v<CInvalidICBLocation<261>, CInvalidICBLocation<266>>);
    EXPECT_THROW(throw CInvalidICBLocation<261>(), fs::CException);
    EXPECT_THROW(throw CInvalidICBLocation<266>(), CInvalidICBLocation<266>);
}

}  // namespace
