// The UDF name space of the bridge volume: read back by an independent UDF
// reader, every UDF file must describe the very blocks where the ISO side
// placed its data; names that do not fit a UDF file identifier get unique
// translated replacements; the image stays readable after the volume lets go.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../udf/tests/CUdfImageReader.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/udfIdentifierTranslation.h"
#include "udfReaderTestSupport.h"
#include "vlmx/IUDFVolume.h"

using namespace udfReaderTest;
using isoVolumeTest::imageOf;
using isoVolumeTest::newVolume;

namespace {

constexpr int32_t kLevel1 = 0x1;
constexpr int32_t kJoliet = 0x8;
constexpr int32_t kUdf102 = 0x80;
constexpr int32_t kUdf201 = 0x400;
constexpr int64_t kSector = 2048;

struct SAllocation {
    uint16_t partition;
    uint32_t block;
    uint32_t length;
};

uint32_t le32(const uint8_t* at) { return isoVolumeTest::le32(at); }
uint16_t le16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The recorded extents of the file entry in sector (short or long
// descriptors, as the bridge writes them).
std::vector<SAllocation> allocationsOf(const uint8_t* entry) {
    const uint16_t tag = le16(entry);
    const size_t fixed = tag == 266 ? 216 : 176;
    const uint32_t lengthOfEa = le32(entry + fixed - 8);
    const uint32_t lengthOfAd = le32(entry + fixed - 4);
    const int type = entry[34] & 7;
    const size_t size = type == 0 ? 8 : 16;
    std::vector<SAllocation> extents;
    for (size_t offset = 0; offset + size <= lengthOfAd; offset += size) {
        const uint8_t* ad = entry + fixed + lengthOfEa + offset;
        const uint16_t partition = type == 0 ? 0 : le16(ad + 8);
        extents.push_back({partition, le32(ad + 4), le32(ad) & 0x3FFFFFFF});
    }
    return extents;
}

std::vector<uint8_t> readSectors(CISOVolume* volume, int64_t first, int64_t count) {
    Held<vlmx::IReadStream> image(volume->createReadStream());
    std::vector<uint8_t> bytes(static_cast<size_t>(count * kSector));
    if (!image.get() || !image->Rewind() || !image->Skip(first * kSector) ||
        !image->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())))
        bytes.clear();
    return bytes;
}

std::u16string u16(const std::string& utf8) {
    Held<vlmx::IString> text(isoVolumeTest::makeName(utf8));
    return std::u16string(text->getWideText(), static_cast<size_t>(text->getLength()));
}

std::string repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct SRevisionCase {
    const char* label;
    int32_t option;
    uint16_t entryTag;
};

class UdfBridgeRevision : public testing::TestWithParam<SRevisionCase> {};

const Tree kSmallTree = {
    {"empty.bin", {}},
    {"one byte.txt", isoVolumeTest::contentOf("one", 1)},
    {"sector.bin", isoVolumeTest::contentOf("sector", 2048)},
    {"docs/", {}},
    {"docs/notes.txt", isoVolumeTest::contentOf("notes", 5000)},
    {"docs/empty folder/", {}},
    {"docs/deeper/", {}},
    {"docs/deeper/large.bin", isoVolumeTest::contentOf("large", 300000)},
};

}  // namespace

// Every file's UDF entry points at the blocks the ISO side placed its data
// in, and the whole tree reads back through the UDF structures alone.
TEST_P(UdfBridgeRevision, udfFilesShareTheIsoDataBlocks) {
    const SRevisionCase& param = GetParam();
    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | param.option));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), kSmallTree);
    ASSERT_TRUE(volume->prepare(0));

    CUdfImageReader reader(imageOf(volume.get()), kSector);
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());
    EXPECT_EQ(volume->getUdfLocation(), int64_t{reader.mainLocation});
    for (const auto& [path, content] : kSmallTree) {
        const std::u16string udfPath = u"/" + u16(isFolder(path) ? path.substr(0, path.size() - 1) : path);
        ASSERT_TRUE(reader.files.count(udfPath)) << path;
        const CUdfImageReader::SFile& read = reader.files.at(udfPath);
        EXPECT_EQ(param.entryTag, read.tagIdentifier) << path;
        EXPECT_EQ(isFolder(path), read.directory) << path;
        if (isFolder(path))
            continue;
        EXPECT_EQ(content, read.content) << path;

        CISOFile* file = CISOFile::fromInterface(files.at(path));
        ASSERT_NE(nullptr, file);
        ASSERT_NE(CISONode::kNoBlock, file->getUdfEntryBlock()) << path;
        const uint64_t entrySector = reader.hasMetadata ? reader.toSector(1, uint32_t(file->getUdfEntryBlock()))
                                                        : uint64_t(volume->getFirstUdfDataBlock() + file->getUdfEntryBlock());
        const std::vector<SAllocation> extents = allocationsOf(reader.sector(entrySector));
        if (content.empty()) {
            EXPECT_TRUE(extents.empty()) << path;
            continue;
        }
        ASSERT_EQ(1u, extents.size()) << path;
        EXPECT_EQ(uint64_t(file->getSourceLocation()), reader.toSector(extents[0].partition, extents[0].block))
            << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Revisions, UdfBridgeRevision,
                         testing::Values(SRevisionCase{"udf102", 0x80, 261}, SRevisionCase{"udf150", 0x100, 261},
                                         SRevisionCase{"udf200", 0x200, 266}, SRevisionCase{"udf201", 0x400, 266},
                                         SRevisionCase{"udf250", 0x800, 266}, SRevisionCase{"udf260", 0x1000, 266}),
                         [](const testing::TestParamInfo<SRevisionCase>& info) { return info.param.label; });

namespace {

struct SNameCase {
    const char* label;
    std::string name;
    int32_t compression;
    bool kept;
    size_t maxUnits;
};

class UdfBridgeNames : public testing::TestWithParam<SNameCase> {};

}  // namespace

// A name that does not fit a file identifier (255 bytes with its compression
// ID) is replaced by its translation; one that fits is recorded as it is.
TEST_P(UdfBridgeNames, longNamesAreTranslated) {
    const SNameCase& param = GetParam();
    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    const std::vector<uint8_t> content = isoVolumeTest::contentOf(param.name, 777);
    auto files = buildTree(root.get(), {{param.name, content}});
    CISONode::fromInterface(files.at(param.name))->setNameCompression(param.compression);
    ASSERT_TRUE(volume->prepare(0));

    CUdfImageReader reader(imageOf(volume.get()), kSector);
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());
    ASSERT_EQ(2u, reader.files.size());  // the root and the file
    const auto& [path, read] = *std::next(reader.files.begin());
    const std::u16string recorded = path.substr(1);
    if (param.kept) {
        EXPECT_EQ(u16(param.name), recorded);
    } else {
        EXPECT_NE(u16(param.name), recorded);
        EXPECT_FALSE(recorded.empty());
        EXPECT_LE(recorded.size(), param.maxUnits);
    }
    EXPECT_EQ(content, read.content);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, UdfBridgeNames,
    testing::Values(SNameCase{"bytes254compression8", repeat("a", 253), 8, true, 253},
                    SNameCase{"bytes255compression8", repeat("b", 254), 8, true, 254},
                    SNameCase{"bytes256compression8", repeat("c", 255), 8, false, 254},
                    SNameCase{"bytes255compression16", repeat("d", 127), 16, true, 127},
                    SNameCase{"bytes257compression16", repeat("e", 128), 16, false, 127},
                    SNameCase{"characters300", repeat("f", 296) + ".txt", 16, false, 127},
                    // A character above U+00FF needs 16 bits whatever is asked.
                    SNameCase{"wideCharactersWithCompression8", repeat("\xE2\x82\xAC", 130), 8, false, 127}),
    [](const testing::TestParamInfo<SNameCase>& info) { return info.param.label; });

// libcdio's UDF reader takes a directory only from blocks of its own, never
// from its entry, and only File Entries: a UDF 1.02 volume whose root holds
// more than its entry can, read file by file.
TEST(UdfBridgeReaders, isoReadExtractsEveryFileByItsUdfPath) {
    if (!installed("iso-read"))
        GTEST_SKIP() << "iso-read is not installed";
    Tree tree;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "file number " + std::to_string(100 + i) + " with a rather long name.bin";
        tree[name] = isoVolumeTest::contentOf(name, 500 * i);
    }
    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    BuiltFiles files = buildTree(root.get(), tree);
    ASSERT_TRUE(volume->prepare(0));
    TempFolder folder;
    const fsys::path image = folder.path / "image.iso";
    ASSERT_TRUE(writeImage(volume.get(), image));
    for (const auto& [name, content] : tree) {
        const fsys::path out = folder.path / "out.bin";
        int status = 0;
        const std::string output = run("iso-read -U -i " + quoted(image.string()) + " -e " + quoted("/" + name) +
                                           " -o " + quoted(out.string()),
                                       &status);
        ASSERT_EQ(0, status) << name << "\n" << output;
        std::ifstream in(out, std::ios::binary);
        EXPECT_EQ(content, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})) << name;
    }
}

// The edge cases of the bridge, one small volume each.
namespace {

void threeHundredCharacterNameKeepsItsIsoAndJolietNames() {
    const std::string name = repeat("n", 296) + ".txt";
    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), {{name, isoVolumeTest::contentOf("n", 10)}});
    ASSERT_TRUE(volume->prepare(0));
    const std::vector<uint8_t> image = imageOf(volume.get());
    CUdfImageReader reader(image, kSector);
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());
    ASSERT_EQ(2u, reader.files.size());
    const std::u16string udfName = std::next(reader.files.begin())->first.substr(1);
    EXPECT_LE(udfName.size(), 127u);

    if (!installed("isoinfo"))
        GTEST_SKIP() << "isoinfo is not installed";
    TempFolder folder;
    const fsys::path file = folder.path / "image.iso";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    const std::string iso = run("isoinfo -f -i " + quoted(file.string()));
    const std::string joliet = run("isoinfo -f -J -i " + quoted(file.string()));
    // Level 1: an 8.3 name; Joliet: at most 64 characters, still starting
    // like the original.
    EXPECT_NE(std::string::npos, iso.find("/NNNNNNNN.TXT;1")) << iso;
    const size_t at = joliet.find("/nnnn");
    ASSERT_NE(std::string::npos, at) << joliet;
    std::string jolietName = joliet.substr(at + 1, joliet.find('\n', at) - at - 1);
    if (jolietName.size() > 2 && jolietName.compare(jolietName.size() - 2, 2, ";1") == 0)
        jolietName.resize(jolietName.size() - 2);
    EXPECT_LE(jolietName.size(), 64u) << joliet;
    EXPECT_EQ(".txt", jolietName.substr(jolietName.size() - 4)) << joliet;
}

void collidingTranslationsGetDifferentAttempts() {
    // The names differ only in the case of characters the translation cuts
    // off, and its hash does not regard case: both give the same first attempt.
    const std::string lower = repeat("x", 290) + ".data";
    const std::string upper = repeat("x", 200) + repeat("X", 90) + ".data";
    char16_t first[300] = {};
    char16_t second[300] = {};
    const std::u16string a = u16(lower);
    const std::u16string b = u16(upper);
    const int32_t firstLength = translateUdfIdentifier(a.data(), int32_t(a.size()), 16, 1, first);
    const int32_t secondLength = translateUdfIdentifier(b.data(), int32_t(b.size()), 16, 1, second);
    ASSERT_EQ(std::u16string(first, size_t(firstLength)).size(), size_t(secondLength));
    ASSERT_EQ(std::u16string(first, size_t(firstLength)), std::u16string(second, size_t(secondLength)));

    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | kUdf201));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), {{lower, isoVolumeTest::contentOf("lower", 100)},
                                        {upper, isoVolumeTest::contentOf("upper", 200)}});
    ASSERT_TRUE(volume->prepare(0));
    CUdfImageReader reader(imageOf(volume.get()), kSector);
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());
    ASSERT_EQ(3u, reader.files.size());
    std::set<size_t> sizes;
    for (const auto& [path, read] : reader.files) {
        if (!read.directory)
            sizes.insert(read.content.size());
    }
    EXPECT_EQ((std::set<size_t>{100, 200}), sizes);
}

void fileAtBlock5000GetsExtentStart4743() {
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), {{"placed.bin", isoVolumeTest::contentOf("placed", 4096)}});
    CISOFile* file = CISOFile::fromInterface(files.at("placed.bin"));
    file->setSourceLocation(5000, true);
    ASSERT_TRUE(volume->prepare(0));
    ASSERT_EQ(5000, file->getSourceLocation());
    const std::vector<uint8_t> entry = readSectors(volume.get(), volume->getFirstUdfDataBlock() + file->getUdfEntryBlock(), 1);
    ASSERT_FALSE(entry.empty());
    const std::vector<SAllocation> extents = allocationsOf(entry.data());
    ASSERT_EQ(1u, extents.size());
    EXPECT_EQ(4743u, extents[0].block);
    EXPECT_EQ(4096u, extents[0].length);
}

// "3 GB" as disc sizes count: three extents of at most 2^30 - 2048 bytes.
void threeGbFileHasThreeExtentsTheLastShorter() {
    const int64_t size = 3000000000;
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    Held<vlmx::IReadStream> zeros(isoVolumeTest::manager()->createZeroStream(size, nullptr));
    isoVolumeTest::addFile(root.get(), "big.bin", zeros.get());
    ASSERT_TRUE(volume->prepare(0));
    CISODirectory* directory = CISODirectory::fromInterface(root.get());
    CISOFile* file = CISOFile::fromInterface(directory->getChildAt(0));
    ASSERT_NE(nullptr, file);
    const std::vector<uint8_t> entry = readSectors(volume.get(), volume->getFirstUdfDataBlock() + file->getUdfEntryBlock(), 1);
    ASSERT_FALSE(entry.empty());
    const std::vector<SAllocation> extents = allocationsOf(entry.data());
    ASSERT_EQ(3u, extents.size());
    const uint32_t maxExtent = (1u << 30) - 2048;
    EXPECT_EQ(maxExtent, extents[0].length);
    EXPECT_EQ(maxExtent, extents[1].length);
    EXPECT_EQ(uint64_t(size) - 2 * uint64_t(maxExtent), extents[2].length);
    EXPECT_LT(extents[2].length, extents[0].length);
    EXPECT_EQ(extents[0].block + maxExtent / 2048, extents[1].block);
    EXPECT_EQ(extents[1].block + maxExtent / 2048, extents[2].block);
    EXPECT_EQ(uint32_t(file->getSourceLocation() - 257), extents[0].block);
}

// The partition of UDF 2.01 starts at a packet boundary, but never where it
// would hold the anchor: with session start 743 the anchor lies at 999, and
// the file data and the partition start at the boundary 1024 behind it, not
// at the 992 that would contain the anchor.
void udf201PartitionStartsAtAPacketBoundaryBehindTheAnchor() {
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf201, 743));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), {{"placed.bin", isoVolumeTest::contentOf("placed", 3000)}});
    ASSERT_TRUE(volume->prepare(0));
    EXPECT_EQ(1024 - 743, volume->getFirstUdfDataBlock());
    EXPECT_GT(CISOFile::fromInterface(files.at("placed.bin"))->getSourceLocation(), 1024);
    const std::vector<uint8_t> anchor = readSectors(volume.get(), 256, 1);
    ASSERT_FALSE(anchor.empty());
    ASSERT_EQ(2, le16(anchor.data()));
    const uint32_t sequence = le32(&anchor[20]);
    ASSERT_GE(sequence, 743u);
    const std::vector<uint8_t> descriptors = readSectors(volume.get(), sequence - 743, 16);
    ASSERT_FALSE(descriptors.empty());
    bool found = false;
    for (size_t block = 0; block < 16 && !found; ++block) {
        const uint8_t* pd = &descriptors[block * kSector];
        if (le16(pd) == 5) {
            EXPECT_EQ(1024u, le32(pd + 188));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// Entries are written when the image reads them, one run of descriptors in
// the entry; a file whose descriptors do not fit its entry (250 GiB in
// extents of at most 1 GiB) gets the builder's own entry with a
// continuation block instead. Nothing of the zero stream is read.
void fileTooLongForItsEntryContinuesItsDescriptors() {
    const int64_t size = int64_t{250} << 30;
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    Held<vlmx::IReadStream> zeros(isoVolumeTest::manager()->createZeroStream(size, nullptr));
    isoVolumeTest::addFile(root.get(), "huge.bin", zeros.get());
    auto files = buildTree(root.get(), {{"small.txt", isoVolumeTest::contentOf("small", 3000)}});
    ASSERT_TRUE(volume->prepare(0));
    CISODirectory* directory = CISODirectory::fromInterface(root.get());
    for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
        CISOFile* file = CISOFile::fromInterface(directory->getChildAt(slot));
        ASSERT_NE(nullptr, file);
        const std::vector<uint8_t> entry =
            readSectors(volume.get(), volume->getFirstUdfDataBlock() + file->getUdfEntryBlock(), 1);
        ASSERT_FALSE(entry.empty());
        ASSERT_EQ(261, le16(entry.data()));
        EXPECT_EQ(uint64_t(file->getDataSize()), uint64_t(le32(&entry[56])) | uint64_t(le32(&entry[60])) << 32);
        const std::vector<SAllocation> extents = allocationsOf(entry.data());
        ASSERT_FALSE(extents.empty());
        const uint32_t lastType = le32(&entry[176 + 8 * (extents.size() - 1)]) >> 30;
        if (file->getDataSize() == size) {
            // 234 short descriptors fit the entry; the list goes on from
            // the slot before the last.
            EXPECT_EQ(233u, extents.size());
            EXPECT_EQ(3u, lastType) << "the last descriptor continues the list";
        } else {
            ASSERT_EQ(1u, extents.size());
            EXPECT_EQ(0u, lastType);
            EXPECT_EQ(uint32_t(file->getSourceLocation() - 257), extents[0].block);
        }
    }
}

struct SEdgeCase {
    const char* label;
    void (*run)();
};

class UdfBridgeEdgeCases : public testing::TestWithParam<SEdgeCase> {};

}  // namespace

TEST_P(UdfBridgeEdgeCases, holds) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(Cases, UdfBridgeEdgeCases,
                         testing::Values(
                             SEdgeCase{"threeHundredCharacterName", &threeHundredCharacterNameKeepsItsIsoAndJolietNames},
                             SEdgeCase{"collidingTranslations", &collidingTranslationsGetDifferentAttempts},
                             SEdgeCase{"fileAtBlock5000", &fileAtBlock5000GetsExtentStart4743},
                             SEdgeCase{"threeGbFile", &threeGbFileHasThreeExtentsTheLastShorter},
                             SEdgeCase{"descriptorsPastTheEntry", &fileTooLongForItsEntryContinuesItsDescriptors},
                             SEdgeCase{"udf201PartitionStart", &udf201PartitionStartsAtAPacketBoundaryBehindTheAnchor}),
                         [](const testing::TestParamInfo<SEdgeCase>& info) { return info.param.label; });

// A detached image keeps reading the UDF area after unprepare, which lets
// the volume's UDF builder and its area go.
TEST(UdfBridgeLifetime, detachedImageOutlivesUnprepare) {
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf201));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), kSmallTree);
    ASSERT_TRUE(volume->prepare(0));
    const std::vector<uint8_t> before = imageOf(volume.get());
    std::unique_ptr<CISOVolume::DetachedImage> detached;
    ASSERT_TRUE(volume->detachImage(detached));
    ASSERT_TRUE(detached && detached->image);
    ASSERT_TRUE(volume->unprepare());
    const std::vector<uint8_t> after = isoVolumeTest::readAll(detached->image);
    EXPECT_EQ(before, after);
    CUdfImageReader reader(after, kSector);
    EXPECT_NO_THROW(reader.readVolume());
    EXPECT_NO_THROW(reader.readFileSet());
    EXPECT_EQ(kSmallTree.size() + 1, reader.files.size());
}

// A second layout builds the UDF side anew: the same tree reads back again.
TEST(UdfBridgeLifetime, preparedAgainAfterUnprepare) {
    Held<CISOVolume> volume(newVolume(kLevel1 | kJoliet | kUdf102));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    auto files = buildTree(root.get(), kSmallTree);
    ASSERT_TRUE(volume->prepare(0));
    const int64_t location = volume->getUdfLocation();
    ASSERT_TRUE(volume->unprepare());
    ASSERT_TRUE(volume->prepare(0));
    EXPECT_EQ(location, volume->getUdfLocation());
    CUdfImageReader reader(imageOf(volume.get()), kSector);
    ASSERT_NO_THROW(reader.readVolume());
    ASSERT_NO_THROW(reader.readFileSet());
    EXPECT_EQ(kSmallTree.size() + 1, reader.files.size());
}

// A file of 5 GiB is stored whole in UDF: extents of at most the longest
// extent length, back to back, over the blocks the ISO side placed. The data
// is a zero stream that nothing reads or copies.
TEST(SlowUdfBridge, fiveGibFileIsStoredWhole) {
    const int64_t size = int64_t{5} << 30;
    Held<CISOVolume> volume(newVolume(kLevel1 | kUdf201));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    Held<vlmx::IReadStream> zeros(isoVolumeTest::manager()->createZeroStream(size, nullptr));
    isoVolumeTest::addFile(root.get(), "huge.bin", zeros.get());
    ASSERT_TRUE(volume->prepare(0));
    CISOFile* file = CISOFile::fromInterface(CISODirectory::fromInterface(root.get())->getChildAt(0));
    ASSERT_NE(nullptr, file);
    const std::vector<uint8_t> entry = readSectors(volume.get(), volume->getFirstUdfDataBlock() + file->getUdfEntryBlock(), 1);
    ASSERT_FALSE(entry.empty());
    const std::vector<SAllocation> extents = allocationsOf(entry.data());
    ASSERT_EQ(6u, extents.size());
    const uint32_t maxExtent = (1u << 30) - 2048;
    uint64_t total = 0;
    for (size_t i = 0; i < extents.size(); ++i) {
        EXPECT_LE(extents[i].length, maxExtent);
        if (i > 0) {
            EXPECT_EQ(extents[i - 1].block + extents[i - 1].length / 2048, extents[i].block);
        }
        total += extents[i].length;
    }
    EXPECT_EQ(uint64_t(size), total);
    Held<vlmx::IReadStream> image(volume->createReadStream());
    EXPECT_GT(image->GetLength(), size);
}
