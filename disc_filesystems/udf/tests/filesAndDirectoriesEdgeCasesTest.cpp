/*
 * Exercises edge cases of directories and file entries on small volumes built by CVolumeFixture,
 * with each entry opened directly on a block reserved for it. Directory cases add identifiers,
 * commit, read the recorded bytes back and inspect descriptor fields at fixed offsets. File cases
 * write, seek and read, and check the allocation type bits in the live entry block. Most cases sit
 * in one table run by a single test, so each can fail on its own under a scoped trace. Name
 * limits, block-sourced embedded data, releasing an open file and parallel reads have tests of
 * their own.
 */
#include "disc_filesystems/udf/CBlockBuffer.h"
#include "disc_filesystems/udf/CDirectory.h"
#include "disc_filesystems/udf/CExtendedFile.h"
#include "disc_filesystems/udf/CFile.h"
#include "disc_filesystems/udf/IFileNode.h"
#include "disc_filesystems/udf/entityIdentifiers.h"
#include "disc_filesystems/udf/fsErrors.h"

#include "CVolumeFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

// Shorthand for the open flag used throughout to record a new entry in a freshly reserved block.
constexpr uint32_t kCreate = IFile::kCreate;

// A freshly laid out volume whose entries are opened directly by the test.
struct SVolume {
    // Builds a volume with a physical partition at the given revision; the layout tests show that
    // 0x0102 records File Entries and 0x0201 Extended File Entries, which the embedded-capacity
    // case relies on.
    explicit SVolume(uint16_t revision = 0x0102) : fixture(SVolumeCase{revision, CVolumeBuilder::kPhysicalPartition, 1, 1}) {}

    // Reserves one block for a new entry; it is called once for each entry a test needs.
    SReservedBlocks entryBlock() { return fixture.builder.reserveBlocks(1, kBlockSize, -1, true); }
    CVolumeBuilder& builder() { return fixture.builder; }

    CVolumeFixture fixture;
};

// Gives a name of `characters` code units, all 'x' except the first, so names differ by their lead
// character while their length, and therefore their descriptor size, stays fixed; `characters`
// must be at least 1.
std::u16string nameOf(char16_t lead, size_t characters)
{
    std::u16string name(characters, u'x');
    name[0] = lead;
    return name;
}

// Identifier descriptors read back from the directory's recorded data.
std::vector<uint8_t> recordedData(CDirectory& directory)
{
    // Sized from the directory's information length so that every recorded descriptor is read; the
    // seek to 0 is needed because earlier calls may have left the position elsewhere.
    std::vector<uint8_t> data(size_t(directory.getSize()));
    directory.seek(0, 0);
    directory.read(data.data(), int64_t(data.size()));
    return data;
}

uint16_t lengthOfImplementationUseAt(const std::vector<uint8_t>& data, size_t offset)
{
    uint16_t length = 0;
    // Byte 36 of an identifier descriptor is its implementation-use length; memcpy avoids an
    // unaligned read and takes the value in host byte order.
    std::memcpy(&length, data.data() + offset + 36, sizeof(length));
    return length;
}

// Fills the first block of a directory up to `free` bytes with entries of
// 132 bytes (names of 93 characters) and one filler entry, then adds a last
// entry that does not fit; answers the offset of the filler.
size_t fillFirstBlock(CDirectory& directory, size_t free)
{
    // Parent 40 + 14 × 132 = 1888; the filler takes the rest but `free`.
    for (int index = 0; index < 14; ++index)
        directory.addFile(nameOf(char16_t(u'a' + index), 93), 1, 100, 0, 8, false);
    // Each of the 14 entries is 38 fixed bytes plus 1 + 93 name bytes, which is 132. The filler is
    // 2048 − 1888 − 20 = 140 bytes when free is 20, and 120 bytes when free is 40.
    const size_t filler = 2048 - 1888 - free;
    // A name of filler − 39 characters makes the descriptor exactly `filler` bytes: 101 characters
    // give 38 + 1 + 101 = 140, already a multiple of four.
    directory.addFile(nameOf(u'p', filler - 38 - 1), 1, 100, 0, 8, false);
    // This 132-byte entry cannot fit in the 20 or 40 bytes left, which forces the layout decision
    // the cases check.
    directory.addFile(nameOf(u'q', 93), 1, 100, 0, 8, false);
    // This is where the filler was added; in the 20-byte case it ends up at 2048 instead, so only
    // the 40-byte case reads the filler at this offset.
    return 1888;
}

// Pairs a readable case name, shown through SCOPED_TRACE, with the body that performs the checks.
struct SEdgeCase {
    const char* name;
    std::function<void()> check;
};

const SEdgeCase kEdgeCases[] = {
    // An entry that would leave fewer than 32 bytes behind it in its block
    // moves to the next block and the one before it grows instead, so a
    // block never ends in a gap too small for an identifier.
    {"an entry that would leave 20 bytes free starts the next block; the one before grows to the block end",
     [] {
         SVolume volume;
         CDirectory directory(volume.builder());
         const SReservedBlocks at = volume.entryBlock();
         directory.open(at.partitionIndex, at.block, kCreate);
         fillFirstBlock(directory, 20);
         directory.commit();
         const std::vector<uint8_t> data = recordedData(directory);
         // This is the offset of the fourteenth fixed entry: the 40-byte parent plus 13 entries of
         // 132 bytes gives 1756.
         const size_t last = 40 + 13 * 132;
         // That entry grows by 160 bytes, so it ends at 1756 + 132 + 160 = 2048, the block end,
         // instead of leaving the 20 bytes the filler would have left.
         EXPECT_EQ(160, lengthOfImplementationUseAt(data, last));
         // The moved filler at 2048 keeps its full size: 38 fixed bytes, plus its implementation
         // use, plus the name length held at byte 19, adds up to 140.
         EXPECT_EQ(140, lengthOfImplementationUseAt(data, 2048) + 38 + data[2048 + 19]);
         // The little-endian tag identifier 257 at 2048 shows that a descriptor really starts
         // there rather than padding.
         EXPECT_EQ(257, data[2048] | (data[2049] << 8));
         directory.close();
     }},
    {"a growth from 0 to 40 bytes records the implementation identifier first",
     [] {
         SVolume volume;
         CDirectory directory(volume.builder());
         const SReservedBlocks at = volume.entryBlock();
         directory.open(at.partitionIndex, at.block, kCreate);
         // The 120-byte filler stays at 1888 and leaves exactly 40 bytes, which it absorbs as
         // implementation use.
         const size_t filler = fillFirstBlock(directory, 40);
         directory.commit();
         const std::vector<uint8_t> data = recordedData(directory);
         ASSERT_EQ(40, lengthOfImplementationUseAt(data, filler));
         Regid expected{};
         // The expected identifier is obtained from the same builder call that fills it for the
         // directory.
         volume.builder().setImplementationIdentifierOf(expected);
         // The identifier is the first thing in the implementation-use area, right after the 38
         // fixed bytes.
         EXPECT_EQ(0, std::memcmp(data.data() + filler + 38, &expected, sizeof(expected)));
         EXPECT_EQ(0, std::memcmp(&expected.identifier, "*CORVANE", 8));
         directory.close();
     }},
    {"equal names order by version and the parent entry stays first",
     [] {
         SVolume volume;
         CDirectory directory(volume.builder());
         const SReservedBlocks at = volume.entryBlock();
         directory.open(at.partitionIndex, at.block, kCreate);
         // Two entries share a name, so only their versions can order them; 'sam' is a prefix of
         // 'same' and must sort before both.
         directory.addFile(u"same", 1, 10, 0, 8, false);
         directory.addFile(u"same", 1, 11, 0, 8, false);
         directory.addFile(u"sam", 1, 12, 0, 8, false);
         // Index 0 is the parent, so 1 and 2 are the two 'same' entries and 3 is 'sam'; the first
         // 'same' gets version 1 and the second version 3.
         directory.setEntryVersion(1, 1);
         directory.setEntryVersion(2, 3);
         directory.setEntryVersion(3, 1);
         // The parent is renamed to U+00FF characters, which would sort after every other name
         // here, to show that it keeps place 0 whatever its name.
         directory.renameEntry(0, u"\u00ff\u00ff", 8);
         directory.sortEntries();
         EXPECT_EQ(u"\u00ff\u00ff", directory.getEntryName(0));
         EXPECT_EQ(u"sam", directory.getEntryName(1));
         EXPECT_EQ(u"same", directory.getEntryName(2));
         // After sorting, the 'same' entry with version 1 comes before the one with version 3.
         EXPECT_EQ(1, directory.getEntryVersion(2));
         EXPECT_EQ(3, directory.getEntryVersion(3));
         directory.close();
     }},
    {"opening without flags at a block without an entry throws; the create-if-missing flag recreates it",
     [] {
         SVolume volume;
         const SReservedBlocks at = volume.entryBlock();
         CFile file(volume.builder());
         // Flags 0 ask for an existing entry, and the freshly reserved block holds none.
         EXPECT_THROW(file.open(at.partitionIndex, at.block, 0), CFile::CInvalidICBLocation);
         // The answer is the flag passed in, combined with kCreated to report that an entry was
         // recorded.
         EXPECT_EQ(IFile::kCreateIfMissing | IFile::kCreated,
                   file.open(at.partitionIndex, at.block, IFile::kCreateIfMissing));
         // A newly created entry counts one link.
         EXPECT_EQ(1, file.getLinkCount());
         file.close();
         // An Extended File Entry kind does not take a File Entry for its own.
         CExtendedFile extended(volume.builder());
         // The block now holds the File Entry just written, which the Extended File Entry class
         // refuses.
         EXPECT_THROW(extended.open(at.partitionIndex, at.block, 0), CExtendedFile::CInvalidICBLocation);
     }},
    {"embedded data holds 1872 bytes in a File Entry and 1832 in an Extended File Entry, then becomes short_ad",
     [] {
         for (const uint16_t revision : {uint16_t(0x0102), uint16_t(0x0201)}) {
             SVolume volume(revision);
             const SReservedBlocks at = volume.entryBlock();
             IFile* file = volume.builder().createFile();
             file->open(at.partitionIndex, at.block, kCreate | IFile::kEmbedded);
             // The capacity is the 2048-byte block minus the fixed part of the entry: 176 bytes
             // for a File Entry leaves 1872, and 216 bytes for an Extended File Entry leaves 1832.
             const int64_t capacity = revision < 0x0200 ? 1872 : 1832;
             EXPECT_EQ(capacity, file->getEmbeddedCapacity());
             // One byte more than the capacity, so the second write overflows the embedded space.
             const std::vector<uint8_t> content = pattern(size_t(capacity) + 1, 9);
             file->write(content.data(), capacity);
             // The pointer stays on the live entry block, so the same bytes show the allocation
             // type before and after the second write.
             auto* entry = static_cast<uint8_t*>(volume.builder().getPartitionBuffer(at.partitionIndex)->getBlockData(at.block));
             // The low three bits of byte 34 hold the ICB tag's allocation type.
             EXPECT_EQ(kAllocationEmbedded, entry[34] & 7);
             // The single extra byte no longer fits, so the data leaves the entry and is described
             // by short allocation descriptors.
             file->write(content.data() + capacity, 1);
             EXPECT_EQ(kAllocationShort, entry[34] & 7);
             std::vector<uint8_t> back(content.size());
             file->seek(0, 0);
             // Reading all capacity + 1 bytes back shows that the move kept the bytes that were
             // embedded.
             EXPECT_EQ(int64_t(back.size()), file->read(back.data(), int64_t(back.size())));
             EXPECT_EQ(content, back);
             file->close();
             // close comes before release; the release test below shows that releasing an open
             // file erases it.
             file->release();
         }
     }},
    {"seeking to the information length succeeds, one byte beyond throws",
     [] {
         SVolume volume;
         const SReservedBlocks at = volume.entryBlock();
         CFile file(volume.builder());
         file.open(at.partitionIndex, at.block, kCreate);
         const std::vector<uint8_t> content = pattern(5000, 1);
         file.write(content.data(), int64_t(content.size()));
         // Origin 2 counts from the end, so the end of 5000 bytes is position 5000.
         EXPECT_EQ(5000, file.seek(0, 2));
         // Origin 1 is relative to the current position: 5000 − 1000 = 4000.
         EXPECT_EQ(4000, file.seek(-1000, 1));
         // Positions above the information length and below zero both fail, so the valid range is
         // 0 to 5000 inclusive.
         EXPECT_THROW(file.seek(5001, 0), fs::CException);
         EXPECT_THROW(file.seek(-1, 0), fs::CException);
         file.close();
     }},
    {"readAll of an entry without descriptors throws CFilesystemCorrupt",
     [] {
         SVolume volume;
         // Direct mode is set before the entry is made, as in the layout test where the root
         // directory is written through to the partition buffer.
         volume.builder().setDirectMode(true);
         const SReservedBlocks at = volume.entryBlock();
         CFile file(volume.builder());
         file.open(at.partitionIndex, at.block, kCreate);
         // Nothing was written, so the closed entry records no allocation descriptors.
         file.close();
         IFileNode* node = loadNode(volume.builder(), at.partitionIndex, at.block, uint32_t(kBlockSize));
         ASSERT_NE(nullptr, node);
         // The missing descriptors are reported as corruption rather than as empty content.
         EXPECT_THROW(node->readAll(&volume.builder()), fs::CFilesystemCorrupt);
         // The node answered by loadNode is released by the caller.
         node->release();
     }},
};

TEST(UdfFilesAndDirectories, EdgeCases)
{
    // An fs::CException thrown outside an EXPECT_THROW is recorded as a failure and the loop goes
    // on to the next case; other exception types still escape the test.
    for (const SEdgeCase& edgeCase : kEdgeCases) {
        SCOPED_TRACE(edgeCase.name);
        try {
            edgeCase.check();
        } catch (const fs::CException&) {
            ADD_FAILURE() << "unexpected fs::CException";
        }
    }
}

TEST(UdfFilesAndDirectories, NamesAreNeverCutIntoDuplicates)
{
    SVolume volume;
    CDirectory directory(volume.builder());
    const SReservedBlocks at = volume.entryBlock();
    directory.open(at.partitionIndex, at.block, kCreate);
    // 254 characters with ID 8 fill L_FI exactly; one more cannot be recorded.
    const size_t index = directory.addFile(std::u16string(254, u'n'), 1, 10, 0, 8, false);
    EXPECT_EQ(std::u16string(254, u'n'), directory.getEntryName(index));
    // 255 characters would need 256 bytes, so the name is refused rather than shortened.
    EXPECT_THROW(directory.addFile(std::u16string(255, u'n'), 1, 10, 0, 8, false), fs::CUnsupported);
    // Characters above U+00FF take two bytes each rather than losing their high byte.
    const size_t wide = directory.addFile(u"\u4e2d\u6587", 1, 11, 0, 8, false);
    EXPECT_EQ(u"\u4e2d\u6587", directory.getEntryName(wide));
    // 128 such characters need 1 + 256 = 257 bytes, more than 255; 127 would fit exactly at 255.
    EXPECT_THROW(directory.addFile(std::u16string(128, u'\u4e2d'), 1, 10, 0, 8, false), fs::CUnsupported);
    directory.close();
}

TEST(UdfFilesAndDirectories, EmbeddedDataFromAnotherBlockSource)
{
    SVolume volume;
    // A separate buffer with 4096-byte blocks is the source, and block 3 receives a known pattern.
    fs::CBlockBuffer source(4096, 0, 8, fs::IBlockBuffer::kFree);
    const std::vector<uint8_t> block = pattern(4096, 7);
    ASSERT_EQ(1, source.writeBlocks(3, block.data(), 1));
    const SReservedBlocks at = volume.entryBlock();
    CFile file(volume.builder());
    file.open(at.partitionIndex, at.block, kCreate);
    // Copies 50 bytes, starting at byte 100 of block 3, into the entry as embedded data.
    file.setEmbeddedDataFromBlock(source, 3, 100, 50);
    // The information length is the caller's to set.
    EXPECT_EQ(0, file.getSize());
    file.setSize(50);
    std::vector<uint8_t> back(50);
    EXPECT_EQ(50, file.read(back.data(), 50));
    // What is read back is exactly bytes 100 to 149 of the source block.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 100, block.begin() + 150), back);
    // 4000 + 200 runs past the end of the 4096-byte block.
    EXPECT_THROW(file.setEmbeddedDataFromBlock(source, 3, 4000, 200), fs::CUnsupported);
    // Block 9 cannot be read from the source, which is reported as corruption.
    EXPECT_THROW(file.setEmbeddedDataFromBlock(source, 9, 0, 10), fs::CFilesystemCorrupt);
    // Embedded data passed in directly is bounded by the same capacity.
    EXPECT_THROW(file.setEmbeddedData(block.data(), file.getEmbeddedCapacity() + 1), fs::CUnsupported);
    file.close();
}

TEST(UdfFilesAndDirectories, ReleasingAnOpenFileErasesItsEntryAndData)
{
    SVolume volume;
    // The flags in partition 1's buffer show which blocks the file occupies.
    fs::IBlockBuffer* buffer = volume.builder().getPartitionBuffer(1);
    const SReservedBlocks at = volume.entryBlock();
    IFile* file = volume.builder().createFile();
    file->open(at.partitionIndex, at.block, kCreate);
    const std::vector<uint8_t> content = pattern(3 * 2048, 1);
    file->write(content.data(), int64_t(content.size()));
    file->flush();
    // After flush, the end of the used blocks lies beyond the entry and its three data blocks.
    const int64_t usedBefore = buffer->findEndBlock(fs::IBlockBuffer::kUsed);
    ASSERT_GT(usedBefore, at.block + 3);
    // Releasing a file that is still open erases it. The entry block becomes free again, and the
    // used end falls to the entry block or below, so the data blocks are freed as well.
    file->release();
    EXPECT_EQ(fs::IBlockBuffer::kFree, buffer->getBlockFlags(at.block));
    EXPECT_LE(buffer->findEndBlock(fs::IBlockBuffer::kUsed), at.block);

    // A closed file keeps its entry.
    const SReservedBlocks kept = volume.entryBlock();
    IFile* closed = volume.builder().createFile();
    closed->open(kept.partitionIndex, kept.block, kCreate);
    // Closing before release records the entry, so the later release leaves its block in use.
    closed->close();
    closed->release();
    EXPECT_NE(fs::IBlockBuffer::kFree, buffer->getBlockFlags(kept.block));
}

TEST(UdfFilesAndDirectories, ReadingFromSeveralThreadsUsesOwnScratchBlocks)
{
    SVolume volume;
    std::vector<SReservedBlocks> entries;
    std::vector<std::vector<uint8_t>> contents;
    // Each file holds 3 × 2048 + 777 = 6921 bytes with its own seed, so a mix-up between threads
    // shows as wrong content.
    for (int index = 0; index < 4; ++index) {
        entries.push_back(volume.entryBlock());
        CFile file(volume.builder());
        file.open(entries.back().partitionIndex, entries.back().block, kCreate);
        contents.push_back(pattern(3 * 2048 + 777, uint8_t(index * 31)));
        file.write(contents.back().data(), int64_t(contents.back().size()));
        file.close();
    }
    std::vector<std::vector<uint8_t>> read(4);
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        // index is captured by value; the shared vectors are only read inside the threads, except
        // that each thread writes its own slot of read.
        threads.emplace_back([&, index] {
            CFile file(volume.builder());
            // Flags 0 open the entries written above without creating anything.
            file.open(entries[size_t(index)].partitionIndex, entries[size_t(index)].block, 0);
            // Unaligned pieces go through the scratch block.
            std::vector<uint8_t> bytes(contents[size_t(index)].size());
            for (size_t done = 0; done < bytes.size();)
                done += size_t(file.read(bytes.data() + done, std::min<int64_t>(333, int64_t(bytes.size() - done))));
            read[size_t(index)] = bytes;
            file.reset();
        });
    }
    // Every thread is joined before the comparison, so each slot of read is complete.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(contents, read);
}

}  // namespace
