/*
 * Builds a small UDF volume in memory for tests. The constructor configures a CVolumeBuilder and
 * lays the volume out into the root layout area. buildTree then fills the root directory with
 * files and a subdirectory, and image reads the whole area back as bytes. Each file or directory
 * entry gets one block reserved in the builder's directory part, while preallocated file data
 * comes from its file part. The expected map and the ids vector record what was written, so tests
 * can compare the image against them.
 */
#pragma once

// A small UDF volume built as the bridge volume builds one, for the tests of
// the volume builder, its files and its descriptors.

#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/IDirectory.h"
#include "disc_filesystems/udf/IFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace fs::udf;

inline constexpr int64_t kBlockSize = 2048;
inline constexpr int64_t kPartitionOffset = 257;

struct SVolumeCase {
    uint16_t revision;
    const char* partitionType;
    int64_t alignment;
    uint32_t accessType;
};

// Returns length bytes that vary with position and seed. The i / 251 term shifts the sequence
// every 251 bytes, so it does not simply repeat every 256 bytes. With seed 1, bytes 0 and 1 are 1
// and 8.
inline std::vector<uint8_t> pattern(size_t length, uint8_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(seed + i * 7 + i / 251);
    return bytes;
}

// A volume with a small tree, built as the bridge volume builds one: entries
// reserved in the directory part, file data in the file part.
class CVolumeFixture {
public:
    explicit CVolumeFixture(const SVolumeCase& volumeCase,
                            uint32_t flags = CVolumeBuilder::kLayOutNewVolume | CVolumeBuilder::kLayOutSystemArea,
                            const std::u16string& label = u"TEST VOLUME")
        : root("IMAGE", kBlockSize)
    {
        builder.setUdfRevision(volumeCase.revision);
        builder.setVolumeLabel(label, 8);
        builder.setAccessType(volumeCase.accessType);
        builder.layOut(&root, 0, kPartitionOffset, 0, 1000, volumeCase.alignment, 0, flags,
                       volumeCase.partitionType);
    }

    IFile* newFile(IDirectory& parent, const std::u16string& name, const std::vector<uint8_t>& content, bool inFilePart,
                   uint8_t compression = 8)
    {
        // Each entry takes one block reserved in the directory part, and the file is then opened
        // at that block with kCreate.
        const SReservedBlocks entry = builder.reserveBlocks(builder.getDirPartIndex(), kBlockSize, -1, true);
        IFile* file = builder.createFile();
        file->open(entry.partitionIndex, entry.block, IFile::kCreate);
        // Only files meant for the file part get their whole length allocated up front. The seek
        // back to 0 makes the writes below fill those extents from their start. Files with
        // inFilePart false, and empty files, get no extents here, so their writes run without
        // preallocated space.
        if (inFilePart && !content.empty()) {
            auto extents = builder.allocateExtents(builder.getFilePartIndex(), int64_t(content.size()));
            file->appendExtents(*extents);
            file->seek(0, 0);
        }
        // Odd pieces exercise the write cache across block boundaries.
        for (size_t done = 0; done < content.size();) {
            const size_t piece = std::min<size_t>(content.size() - done, 1000);
            file->write(content.data() + done, int64_t(piece));
            done += piece;
        }
        // The entry is linked into parent only after its data is written, and its unique id is
        // kept in ids. The file is returned still open, so the caller must close and release it.
        parent.addFile(name, entry.partitionIndex, entry.block, file->getUniqueId(), compression, false);
        ids.push_back(file->getUniqueId());
        return file;
    }

    IDirectory* newDirectory(IDirectory& parent, const std::u16string& name)
    {
        const SReservedBlocks entry = builder.reserveBlocks(builder.getDirPartIndex(), kBlockSize, -1, true);
        IDirectory* directory = builder.createDirectory();
        directory->open(entry.partitionIndex, entry.block, IFile::kCreate);
        int32_t partition = 0;
        int64_t block = 0;
        // The parent's ICB location and unique id become the new directory's parent link.
        parent.getIcb(partition, block);
        directory->setParent(partition, block, parent.getUniqueId());
        parent.addDirectory(name, entry.partitionIndex, entry.block, directory->getUniqueId(), 8, false);
        return directory;
    }

    void buildTree()
    {
        // Each expected key is the file's path from the root. The same vectors are passed as
        // content, so the map matches what was written. big.bin needs four blocks, grown.bin gets
        // no preallocated extents, and empty.txt writes nothing.
        IDirectory& top = *builder.getRootDirectory();
        expected[u"/hello.txt"] = pattern(100, 1);
        expected[u"/big.bin"] = pattern(3 * kBlockSize + 100, 2);
        expected[u"/grown.bin"] = pattern(2 * kBlockSize + 5, 3);
        expected[u"/empty.txt"] = {};
        expected[u"/caf\u00e9 \u20ac.txt"] = pattern(10, 4);
        closeAndRelease(newFile(top, u"hello.txt", expected[u"/hello.txt"], true));
        closeAndRelease(newFile(top, u"big.bin", expected[u"/big.bin"], true));
        closeAndRelease(newFile(top, u"grown.bin", expected[u"/grown.bin"], false));
        closeAndRelease(newFile(top, u"empty.txt", {}, true));
        closeAndRelease(newFile(top, u"caf\u00e9 \u20ac.txt", expected[u"/caf\u00e9 \u20ac.txt"], true));
        // More extents than the entry holds: the descriptors continue in
        // allocation extent blocks.
        expected[u"/fragmented.bin"] = pattern(size_t(240 * kBlockSize - 3), 6);
        {
            const SReservedBlocks entry = builder.reserveBlocks(builder.getDirPartIndex(), kBlockSize, -1, true);
            IFile* file = builder.createFile();
            file->open(entry.partitionIndex, entry.block, IFile::kCreate);
            // These are 240 separate one-block allocations, the last one 3 bytes short. Together
            // they total exactly the pattern's 240 * 2048 - 3 bytes, which the single write below
            // then fills.
            for (int piece = 0; piece < 240; ++piece) {
                auto extents = builder.allocateExtents(builder.getFilePartIndex(), kBlockSize - (piece == 239 ? 3 : 0));
                file->appendExtents(*extents);
            }
            file->seek(0, 0);
            file->write(expected[u"/fragmented.bin"].data(), int64_t(expected[u"/fragmented.bin"].size()));
            top.addFile(u"fragmented.bin", entry.partitionIndex, entry.block, file->getUniqueId(), 8, false);
            ids.push_back(file->getUniqueId());
            closeAndRelease(file);
        }
        IDirectory* sub = newDirectory(top, u"sub");
        expected[u"/sub/nested.txt"] = pattern(5000, 5);
        closeAndRelease(newFile(*sub, u"nested.txt", expected[u"/sub/nested.txt"], true));
        // Enough entries that the directory's data leaves its entry.
        for (int index = 0; index < 60; ++index) {
            // Names end in two letters taken from index: 0 gives Aa, 27 gives Bb and 59 gives Ch.
            // Content length equals index, so the first of these files is empty.
            const std::u16string name = u"entry with a long name number " + std::u16string(1, char16_t(u'A' + index / 26)) +
                                        std::u16string(1, char16_t(u'a' + index % 26));
            expected[u"/sub/" + name] = pattern(size_t(index), uint8_t(index));
            closeAndRelease(newFile(*sub, name, expected[u"/sub/" + name], true));
        }
        // The subdirectory is closed only after all 61 of its files have been added.
        sub->close();
        sub->release();
    }

    static void closeAndRelease(IFile* file)
    {
        file->close();
        file->release();
    }

    // Reads every block of root into one byte vector. A short read fails the test through
    // EXPECT_EQ, but the buffer is still returned.
    std::vector<uint8_t> image()
    {
        const int64_t blocks = root.getSize();
        std::vector<uint8_t> bytes(size_t(blocks * kBlockSize));
        EXPECT_EQ(blocks, root.getLayoutBuffer()->readBlocks(0, bytes.data(), blocks));
        return bytes;
    }

    CLayoutArea root;
    CVolumeBuilder builder;
    std::map<std::u16string, std::vector<uint8_t>> expected;
    // Unique ids of each file created, in creation order; directories are not recorded.
    std::vector<uint64_t> ids;
};

