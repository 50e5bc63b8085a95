// The ISO file system: volumes it creates, and images it opens listing the
// tree and the bytes they were built with, by this builder or by genisoimage.
#include <gtest/gtest.h>

#include "disc_filesystems/iso/CISOFilesystem.h"
#include "isoFilesystemTestSupport.h"
#include "vlmx/INameConverter.h"
#include "vlmx/INameConverterFactory.h"

using namespace isoFilesystemTest;

namespace {

// Folders nest three levels deep beside an empty folder, and the files have 0, 1, 2048, 3000 and
// 200001 bytes, some with spaces in their names; keys ending in "/" are directories.
Tree nestedTree() {
    Tree tree;
    tree["Documents/"] = {};
    tree["Documents/Letters/"] = {};
    tree["Documents/Letters/Deep/"] = {};
    tree["Documents/Letters/Deep/note.txt"] = contentOf("note", 3000);
    tree["Documents/Letters/to mum.txt"] = contentOf("mum", 2048);
    tree["Documents/readme first.md"] = contentOf("readme", 1);
    tree["Empty folder/"] = {};
    tree["empty.bin"] = {};
    tree["Big picture.raw"] = contentOf("big", 200001);
    return tree;
}

// A new file system over the test manager, with the given option flags.
Held<CISOFilesystem> fileSystem(int32_t flags) { return Held<CISOFilesystem>(new CISOFilesystem(manager(), flags)); }

// Opens an image: from a plain stream at start 0, else through a medium.
vlmx::IVolume* openImage(CISOFilesystem* fs, vlmx::IReadStream* stream, int32_t start) {
    if (start == 0)
        return fs->openVolumeFromStream(stream, nullptr);
    // syntheticImage records sectors counted from the session start while its bytes begin at
    // sector 0, so any other start goes through a medium that reports that start.
    Held<CFakeMedium> medium(new CFakeMedium(start, stream));
    return fs->openVolumeFromMedium(medium.get(), nullptr);
}

// One round trip: the option flags used both to build and to open, and the session start the image
// is built for.
struct RoundTrip {
    const char* name;
    int32_t options;
    int32_t sessionStart;
};

class CISOFilesystemRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CISOFilesystemRoundTrip, listsTheBuiltTreeAndReadsItsBytes) {
    const RoundTrip& c = GetParam();
    const Tree tree = nestedTree();
    // The block releases the root directory before prepare, and only a prepared volume gives the
    // image stream.
    Held<CISOVolume> built(newVolume(c.options, c.sessionStart));
    {
        Held<vlmx::IDirectory> root(built->getRootDirectory());
        build(root.get(), tree);
    }
    ASSERT_TRUE(built->prepare(0));
    Held<vlmx::IReadStream> image(built->createReadStream());

    Held<CISOFilesystem> fs(fileSystem(c.options));
    // The same options open the image through openImage, so the 12000 case goes through a medium.
    Held<vlmx::IVolume> opened(openImage(fs.get(), image.get(), c.sessionStart));
    ASSERT_NE(opened.get(), nullptr);
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_EQ(differences(treeOf(opened.get()), tree), "");
}

INSTANTIATE_TEST_SUITE_P(Images, CISOFilesystemRoundTrip,
                         ::testing::Values(RoundTrip{"Level2Joliet", 0x0A, 0},
                                           RoundTrip{"Level2JolietSessionAt12000", 0x0A, 12000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CISOFilesystem, opensAnImageMadeByGenisoimage) {
    if (!installed("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    TempFolder temp;
    const Tree tree = nestedTree();
    writeFolder(temp.path / "tree", tree);
    const std::string image = (temp.path / "image.iso").string();
    run("genisoimage -quiet -J -joliet-long -o '" + image + "' '" + (temp.path / "tree").string() + "'");
    Held<vlmx::IReadStream> stream(new CFileReadStream(image));
    // A zero-length file would mean genisoimage wrote nothing.
    ASSERT_GT(stream->GetLength(), 0);
    Held<CISOFilesystem> fs(fileSystem(0x09));
    Held<vlmx::IVolume> opened(fs->openVolumeFromStream(stream.get(), nullptr));
    ASSERT_NE(opened.get(), nullptr);
    EXPECT_EQ(differences(treeOf(opened.get()), tree), "");
}

// A hand-made image: descriptors from sector 16 as the letters say, path
// tables, a root directory for each name space and one file.
//   P/Q primary labelled PRIMARY1/PRIMARY2, J Joliet, B boot record,
//   T terminator, Z a sector without "CD001".
constexpr int32_t kTypeL = 140, kTypeM = 141, kRoot = 142, kFile = 143, kJolietRoot = 144, kSectors = 145;
// The 100 bytes of A.TXT, stored at sector kFile.
const std::vector<uint8_t> kFileBytes = contentOf("A.TXT", 100);

// Writes an ISO 9660 both-byte-order field: the value little-endian in bytes 0 to 3, then
// big-endian in bytes 4 to 7.
void putBoth32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
        at[7 - i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void putRecord(uint8_t* at, uint32_t extent, uint32_t size, bool directory, const std::vector<uint8_t>& name) {
    // The record length is 33 fixed bytes plus the name, rounded up to even: a one-byte name gives
    // 34, "A.TXT;1" gives 40 and its 14-byte Joliet form 48.
    at[0] = static_cast<uint8_t>((33 + name.size() + 1) & ~size_t{1});
    putBoth32(at + 2, extent);
    putBoth32(at + 10, size);
    // Byte 25 holds the flags, with 2 marking a directory; bytes 28 and 31 give the volume
    // sequence number 1 in both byte orders, and byte 32 is the name length.
    at[25] = directory ? 2 : 0;
    at[28] = 1;
    at[31] = 1;
    at[32] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), at + 33);
}

std::vector<uint8_t> syntheticImage(const std::string& set, int32_t start, int64_t tableSize, uint32_t typeLAt,
                                    uint8_t rootRecordLength = 34) {
    // Sectors in the vector count from 0, and every location written into the image adds start, so
    // the bytes hold only the session itself.
    std::vector<uint8_t> image(size_t{kSectors} * 2048, 0);
    auto sector = [&](int32_t s) { return &image[size_t(s) * 2048]; };
    // Writes one volume descriptor: type, "CD001", version 1, label, volume size, block size, path
    // tables and root record.
    auto descriptor = [&](uint8_t* d, uint8_t type, const char* label, bool joliet) {
        d[0] = type;
        std::memcpy(d + 1, "CD001", 5);
        d[6] = 1;
        std::memset(d + 40, ' ', 32);
        // Joliet labels are UCS-2 big-endian, so each character goes in the second byte of its
        // pair; bytes 88 to 90 hold the Joliet escape sequence.
        if (joliet) {
            std::memset(d + 40, 0, 32);
            for (size_t i = 0; label[i]; ++i)
                d[41 + 2 * i] = static_cast<uint8_t>(label[i]);
            d[88] = 0x25, d[89] = 0x2F, d[90] = 0x45;
        } else {
            std::memcpy(d + 40, label, std::strlen(label));
        }
        putBoth32(d + 80, static_cast<uint32_t>(start + kSectors));
        // The block size 2048 is written as 0x0800, little-endian at 128.
        d[128] = 0x00, d[129] = 0x08;
        for (int i = 0; i < 4; ++i) {
            // The path table size goes little-endian at 132, the type L location at 140, and the
            // type M location big-endian ending at 151.
            d[132 + i] = static_cast<uint8_t>(static_cast<uint64_t>(tableSize) >> (8 * i));
            d[140 + i] = static_cast<uint8_t>(typeLAt >> (8 * i));
            d[151 - i] = static_cast<uint8_t>(static_cast<uint32_t>(start + kTypeM) >> (8 * i));
        }
        putRecord(d + 156, static_cast<uint32_t>(start + (joliet ? kJolietRoot : kRoot)), 2048, true, {0});
        // The root record's length byte is written last, so a case can make it too short or zero.
        d[156] = rootRecordLength;
    };
    // Descriptors start at sector 16, one for each letter of set.
    int32_t s = 16;
    for (char c : set) {
        uint8_t* d = sector(s++);
        switch (c) {
        case 'P': descriptor(d, 1, "PRIMARY1", false); break;
        case 'Q': descriptor(d, 1, "PRIMARY2", false); break;
        case 'J': descriptor(d, 2, "JOLIET", true); break;
        case 'B':
            d[0] = 0;
            std::memcpy(d + 1, "CD001", 5);
            d[6] = 1;
            std::memcpy(d + 7, "EL TORITO SPECIFICATION", 23);
            break;
        case 'T':
            d[0] = 255;
            std::memcpy(d + 1, "CD001", 5);
            d[6] = 1;
            break;
        // Any other letter fills its sector with 0x5A bytes, so that sector lacks "CD001".
        default: std::memset(d, 0x5A, 2048); break;
        }
    }
    // One path table record for the root: name length 1, extent and parent number filled in below,
    // name byte 0 and a pad byte.
    const uint8_t pathRecord[10] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(sector(kTypeL), pathRecord, 10);
    std::memcpy(sector(kTypeM), pathRecord, 10);
    const auto root = static_cast<uint32_t>(start + kRoot);
    for (int i = 0; i < 4; ++i) {
        sector(kTypeL)[2 + i] = static_cast<uint8_t>(root >> (8 * i));
        sector(kTypeM)[5 - i] = static_cast<uint8_t>(root >> (8 * i));
    }
    // Type M holds the parent number 1 big-endian as well.
    sector(kTypeM)[6] = 0, sector(kTypeM)[7] = 1;
    // Both roots list ".", ".." and A.TXT, with "." and ".." pointing at the root itself; the
    // Joliet copy stores each name character after a zero byte.
    for (int32_t dir : {kRoot, kJolietRoot}) {
        uint8_t* d = sector(dir);
        const auto self = static_cast<uint32_t>(start + dir);
        putRecord(d, self, 2048, true, {0});
        putRecord(d + 34, self, 2048, true, {1});
        std::vector<uint8_t> name;
        for (char c : std::string("A.TXT;1")) {
            if (dir == kJolietRoot)
                name.push_back(0);
            name.push_back(static_cast<uint8_t>(c));
        }
        // The file record follows the two 34-byte records, at offset 68.
        putRecord(d + 68, static_cast<uint32_t>(start + kFile), static_cast<uint32_t>(kFileBytes.size()), false, name);
    }
    std::copy(kFileBytes.begin(), kFileBytes.end(), sector(kFile));
    return image;
}

struct OpenCase {
    const char* name;
    std::string set;
    int32_t flags;
    int32_t start;
    int64_t tableSize;
    const char* label;  // null: the file system answers no volume
    bool joliet;
    int64_t typeLAt = -1;  // -1: where the table lies
    int32_t rootRecordLength = 34;  // of every descriptor's root record
};

class CISOFilesystemOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(CISOFilesystemOpen, opensWhatTheDescriptorsDescribe) {
    const OpenCase& c = GetParam();
    // By default the type L table lies at its sector within the session; a case may give an
    // absolute sector instead.
    const auto typeLAt = static_cast<uint32_t>(c.typeLAt >= 0 ? c.typeLAt : c.start + kTypeL);
    Held<vlmx::IReadStream> stream(
        memoryStream(syntheticImage(c.set, c.start, c.tableSize, typeLAt, static_cast<uint8_t>(c.rootRecordLength))));
    Held<CISOFilesystem> fs(fileSystem(c.flags));
    Held<vlmx::IVolume> opened(openImage(fs.get(), stream.get(), c.start));
    // A case with no label expects the file system to refuse the image.
    if (!c.label) {
        EXPECT_EQ(opened.get(), nullptr);
        return;
    }
    ASSERT_NE(opened.get(), nullptr);
    Held<vlmx::IString> label(opened->getLabel());
    EXPECT_EQ(textOf(label.get()), c.label);
    EXPECT_EQ(CISOVolume::fromInterface(opened.get())->hasJoliet(), c.joliet);
    // Whichever descriptor is used, the tree holds only A.TXT with its bytes.
    EXPECT_EQ(treeOf(opened.get()), (Tree{{"A.TXT", kFileBytes}}));
}

// With 98 foreign sectors between, the terminator is the 100th descriptor sector from 16; with 99
// it is the 101st.
const std::string k98Others(98, 'Z');
const std::string k99Others(99, 'Z');

// The same "PJBT" image opens by its primary or its Joliet descriptor depending on the flags. A
// size of 9 cuts into the 10-byte table, while a size of 0 is accepted.
// "PathTableBeforeTheSession" puts type L at absolute sector 140 while the session starts at
// 12000.
INSTANTIATE_TEST_SUITE_P(
    DescriptorSets, CISOFilesystemOpen,
    ::testing::Values(
        OpenCase{"PrimaryJolietBoot", "PJBT", 0x01, 0, 10, "PRIMARY1", false},
        OpenCase{"PrimaryJolietBootReadAsJoliet", "PJBT", 0x09, 0, 10, "JOLIET", true},
        OpenCase{"BootBeforeJoliet", "PBJT", 0x09, 0, 10, "JOLIET", true},
        OpenCase{"TwoPrimariesUseTheSecond", "PQT", 0x01, 0, 10, "PRIMARY2", false},
        OpenCase{"ForeignSectorsSkipped", "ZPZT", 0x01, 0, 10, "PRIMARY1", false},
        OpenCase{"RepeatedTerminators", "PTTT", 0x01, 0, 10, "PRIMARY1", false},
        OpenCase{"TerminatorAsHundredthSector", "P" + k98Others + "T", 0x01, 0, 10, "PRIMARY1", false},
        OpenCase{"NoTerminatorInHundredSectors", "P" + k99Others + "T", 0x01, 0, 10, nullptr, false},
        OpenCase{"NoTerminatorAtAll", "PJB", 0x01, 0, 10, nullptr, false},
        OpenCase{"NoPrimary", "JBT", 0x09, 0, 10, nullptr, false},
        OpenCase{"PathTableOverrun", "PT", 0x01, 0, 9, nullptr, false},
        OpenCase{"EmptyPathTable", "PT", 0x01, 0, 0, "PRIMARY1", false},
        OpenCase{"PathTableBeyondTheImage", "PT", 0x01, 0, 0xFFFFFFF0, nullptr, false},
        OpenCase{"SessionAt12000", "PJBT", 0x09, 12000, 10, "JOLIET", true},
        OpenCase{"SessionAt12000TwoPrimaries", "PQT", 0x01, 12000, 10, "PRIMARY2", false},
        OpenCase{"PathTableBeforeTheSession", "PT", 0x01, 12000, 10, nullptr, false, 140},
        OpenCase{"RootRecordTooShort", "PT", 0x01, 0, 10, nullptr, false, -1, 1},
        OpenCase{"EmptyRootRecord", "PJT", 0x09, 0, 10, nullptr, false, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 32767 bytes is one byte short of the 16-sector system area alone, 32768, so no descriptor can be
// read.
TEST(CISOFilesystem, refusesStreamsShorterThanTheSystemAreaAndDescriptor) {
    std::vector<uint8_t> image = syntheticImage("PT", 0, 10, kTypeL);
    image.resize(32767);
    Held<vlmx::IReadStream> stream(memoryStream(image));
    EXPECT_EQ(fileSystem(1)->openVolumeFromStream(stream.get(), nullptr), nullptr);
}

TEST(CISOFilesystem, seeksForwardAndBackToSectors) {
    Held<vlmx::IReadStream> stream(memoryStream(syntheticImage("PT", 0, 10, kTypeL)));
    ASSERT_TRUE(CISOFilesystem::seekToSector(stream.get(), 20, 2048));
    EXPECT_EQ(stream->GetPosition(), 20 * 2048);
    ASSERT_TRUE(CISOFilesystem::seekToSector(stream.get(), 3, 2048));
    EXPECT_EQ(stream->GetPosition(), 3 * 2048);
    // The image has 145 sectors, so sector 146 is past its end; negative sectors fail too.
    EXPECT_FALSE(CISOFilesystem::seekToSector(stream.get(), kSectors + 1, 2048));
    EXPECT_FALSE(CISOFilesystem::seekToSector(stream.get(), -1, 2048));
}

struct DescriptorListCase {
    const char* name;
    std::string set;
    std::vector<uint8_t> types;  // of the copies, in order
    int32_t sectorAfter;         // where the stream is left
};

class CISOFilesystemDescriptorList : public ::testing::TestWithParam<DescriptorListCase> {};

TEST_P(CISOFilesystemDescriptorList, copiesEveryDescriptorAndStopsBehindTheTerminators) {
    const DescriptorListCase& c = GetParam();
    Held<vlmx::IReadStream> stream(memoryStream(syntheticImage(c.set, 0, 10, kTypeL)));
    // The stream must already stand at sector 16 when the descriptors are read.
    ASSERT_TRUE(CISOFilesystem::seekToSector(stream.get(), 16, 2048));
    std::vector<std::vector<uint8_t>> list;
    ASSERT_TRUE(fileSystem(1)->readVolumeDescriptors(stream.get(), list));
    std::vector<uint8_t> types;
    for (const std::vector<uint8_t>& copy : list) {
        // Each copy is one whole 2048-byte sector.
        ASSERT_EQ(copy.size(), 2048u);
        types.push_back(copy[0]);
    }
    EXPECT_EQ(types, c.types);
    EXPECT_EQ(stream->GetPosition(), int64_t{c.sectorAfter} * 2048);
}

// Foreign sectors are left out of the list but still read past, and the stream stops just behind
// the last of a run of terminators: "PTTTZ" ends at 20, before the Z.
INSTANTIATE_TEST_SUITE_P(Sets, CISOFilesystemDescriptorList,
                         ::testing::Values(DescriptorListCase{"PrimaryJolietBoot", "PJBT", {1, 2, 0}, 20},
                                           DescriptorListCase{"ForeignSectorsLeftOut", "ZPZJT", {1, 2}, 21},
                                           DescriptorListCase{"TerminatorsPassedOver", "PTTTZ", {1}, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CISOFilesystem, readsTypeMRecordsInNativeOrder) {
    // Two type M records: extent 0x1234 with parent 1 and name "ABC" plus its pad, then extent
    // 0x20 with parent 1 and name "D" plus its pad, followed by two zero bytes.
    const std::vector<uint8_t> table = {3, 0, 0, 0, 0x12, 0x34, 0, 1, 'A', 'B', 'C', 0,
                                        1, 0, 0, 0, 0, 0x20, 0, 1, 'D', 0, 0, 0};
    Held<vlmx::IReadStream> stream(memoryStream(table));
    std::vector<std::vector<uint8_t>> records;
    ASSERT_TRUE(fileSystem(1)->readPathTable(stream.get(), static_cast<int64_t>(table.size()), true, records));
    ASSERT_EQ(records.size(), 2u);
    // Extents and parent numbers come back byte-reversed into the little-endian form shown, and
    // each record keeps its pad byte: 12 bytes for a three-byte name, 10 for a one-byte name.
    EXPECT_EQ(records[0], (std::vector<uint8_t>{3, 0, 0x34, 0x12, 0, 0, 1, 0, 'A', 'B', 'C', 0}));
    EXPECT_EQ(records[1], (std::vector<uint8_t>{1, 0, 0x20, 0, 0, 0, 1, 0, 'D', 0}));
}

struct MediumCase {
    const char* name;
    bool holdsSession;
    bool create;  // createVolumeOnMedium, else openVolumeFromMedium
    bool answers;
};

class CISOFilesystemMedium : public ::testing::TestWithParam<MediumCase> {};

TEST_P(CISOFilesystemMedium, followsTheSessionTest) {
    const MediumCase& c = GetParam();
    // Locations in the image count from sector 300, so the type L table is given as 300 + 140.
    Held<vlmx::IReadStream> stream(memoryStream(syntheticImage("PT", 300, 10, 300 + kTypeL)));
    // With holdsSession false the medium is given no stream.
    Held<CFakeMedium> medium(new CFakeMedium(300, c.holdsSession ? stream.get() : nullptr));
    Held<CISOFilesystem> fs(fileSystem(0x01));
    Held<vlmx::IVolume> volume(c.create ? fs->createVolumeOnMedium(medium.get(), nullptr)
                                        : fs->openVolumeFromMedium(medium.get(), nullptr));
    // Create answers only on a medium with no session and open only on one with a session; created
    // volumes are writable and opened ones read-only.
    ASSERT_EQ(volume.get() != nullptr, c.answers);
    if (volume.get()) {
        CISOVolume* iso = CISOVolume::fromInterface(volume.get());
        EXPECT_EQ(iso->getSessionStart(), 300);
        EXPECT_EQ(iso->isReadOnly(), !c.create);
        EXPECT_EQ(iso->getOptions(), 0x01);
        Held<vlmx::IInterface> owner(iso->getFileSystem());
        // The volume hands back the file system that made it.
        EXPECT_EQ(owner.get(), static_cast<vlmx::IInterface*>(fs.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Media, CISOFilesystemMedium,
                         ::testing::Values(MediumCase{"CreateOnBlank", false, true, true},
                                           MediumCase{"CreateOnSessionRefused", true, true, false},
                                           MediumCase{"OpenSession", true, false, true},
                                           MediumCase{"OpenBlankRefused", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CISOFilesystem, refusesMediaWithoutSessionQueries) {
    Held<vlmx::IReadStream> notAMedium(memoryStream({1, 2, 3}));
    Held<CISOFilesystem> fs(fileSystem(0x01));
    // A plain stream is not taken as a medium, and a null medium is refused.
    EXPECT_EQ(fs->openVolumeFromMedium(notAMedium.get(), nullptr), nullptr);
    EXPECT_EQ(fs->createVolumeOnMedium(nullptr, nullptr), nullptr);
}

TEST(CISOFilesystem, createsEmptyWritableVolumesAtSectorZero) {
    Held<CISOFilesystem> fs(fileSystem(0x0A));
    Held<vlmx::IVolume> volume(fs->createVolume(nullptr));
    ASSERT_NE(volume.get(), nullptr);
    CISOVolume* iso = CISOVolume::fromInterface(volume.get());
    EXPECT_FALSE(iso->isReadOnly());
    EXPECT_EQ(iso->getSessionStart(), 0);
    EXPECT_EQ(iso->getOptions(), 0x0A);
    // A created volume starts with an empty tree.
    EXPECT_TRUE(treeOf(volume.get()).empty());
}

TEST(CISOFilesystem, answersItsOwnIdsOnly) {
    Held<CISOFilesystem> fs(fileSystem(0x01));
    for (int32_t id : {0, 28}) {
        void* out = nullptr;
        // Ids 0 and 28 both give the IFilesystem face with a reference, released each time; 27 is
        // refused and clears the out pointer.
        ASSERT_TRUE(fs->QueryInterface(id, &out));
        EXPECT_EQ(out, static_cast<vlmx::IFilesystem*>(fs.get()));
        fs->Release();
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(fs->QueryInterface(27, &out));
    EXPECT_EQ(out, nullptr);
}

TEST(CISOFilesystem, handsOutEveryNameConverterFactory) {
    Held<CISOFilesystem> fs(fileSystem(0x01));
    using Make = vlmx::INameConverterFactory* (CISOFilesystem::*)();
    for (Make make : {&CISOFilesystem::createLevel1NameConverterFactory,
                      &CISOFilesystem::createLevel2NameConverterFactory, &CISOFilesystem::createRomeoNameConverterFactory,
                      &CISOFilesystem::createJolietNameConverterFactory,
                      &CISOFilesystem::createJolietRestrictedNameConverterFactory,
                      &CISOFilesystem::createNullNameConverterFactory,
                      &CISOFilesystem::createUDFRestrictedNameConverterFactory}) {
        // Each of the seven factories must make a converter.
        Held<vlmx::INameConverterFactory> factory((fs.get()->*make)());
        ASSERT_NE(factory.get(), nullptr);
        Held<vlmx::INameConverter> converter(factory->createNameConverter());
        EXPECT_NE(converter.get(), nullptr);
    }
}

}  // namespace
