// The ISO volume's layout: the descriptor set for each option word, the
// refusals, files too long for one directory record, and a session appended
// to an image built here.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "CISOVolumeTestSupport.h"
#include "disc_filesystems/engine/lastResult.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "vlmx/IEnum.h"
#include "disc_filesystems/engine/IBootImage.h"

using namespace isoVolumeTest;

namespace {

// A volume whose UDF and boot image steps succeed without producing
// anything, so the descriptor set around them can be checked.
class CHookedVolume : public CISOVolume {
public:
    using CISOVolume::CISOVolume;

protected:
    // Each override returns true without doing anything, so prepare() goes on past the UDF and
    // boot-image steps. The cases below then check only the descriptors the volume writes around
    // those steps.
    bool buildUdfSide() override { return true; }
    bool finishUdfSide() override { return true; }
    bool placeBootImage() override { return true; }
};

// Returns the 2048 data bytes of block index, in an image whose blocks are sectorBytes long with
// headerBytes before the data. It returns null when those bytes run past the image, and
// isDescriptor and hasIdentifier treat null as false. Example: index 16 with 2336-byte blocks and
// an 8-byte header starts at 16 * 2336 + 8 = 37384.
const uint8_t* sector(const std::vector<uint8_t>& image, size_t index, size_t sectorBytes = 2048,
                      size_t headerBytes = 0) {
    const size_t offset = index * sectorBytes + headerBytes;
    return offset + 2048 <= image.size() ? image.data() + offset : nullptr;
}

// A volume descriptor starts with its type byte followed by the five bytes "CD001"; a null sector
// never matches.
bool isDescriptor(const uint8_t* s, uint8_t type) { return s && s[0] == type && std::memcmp(s + 1, "CD001", 5) == 0; }

// Matches a type-0 descriptor with the given five-byte identifier and version byte 1 at offset 6,
// as the UDF recognition sequence records them.
bool hasIdentifier(const uint8_t* s, const char* identifier) {
    return s && s[0] == 0 && std::memcmp(s + 1, identifier, 5) == 0 && s[6] == 1;
}

// A case with prepares false carries a null check, which the loop never calls because it continues
// right after testing the refusal.
struct EdgeCase {
    const char* name;
    int32_t options;
    bool bootImage;
    bool prepares;
    std::function<void(const std::vector<uint8_t>&)> check;
};

TEST(CISOVolumeEdgeCases, layoutOfEachOptionWord) {
    // The 3000-byte file added below is larger than one block, so every image that does get laid
    // out has file data past its descriptors.
    const EdgeCase cases[] = {
        {"level 1 and Joliet with a boot image", 0x01 | 0x08, true, true,
         [](const std::vector<uint8_t>& image) {
             // Level 1 with Joliet and a boot image puts the primary at block 16, the boot record
             // at 17, the Joliet supplementary at 18 and the terminator at 19.
             EXPECT_TRUE(isDescriptor(sector(image, 16), 1));
             EXPECT_TRUE(isDescriptor(sector(image, 17), 0));
             // The assertion guards the memcmp on the next line, which would dereference null if
             // the image were too short.
             ASSERT_NE(sector(image, 17), nullptr);
             EXPECT_EQ(std::memcmp(sector(image, 17) + 7, "EL TORITO SPECIFICATION", 24), 0);
             EXPECT_TRUE(isDescriptor(sector(image, 18), 2));
             // Byte 88 of a supplementary descriptor starts its escape sequences; the test expects
             // the byte the volume writes there for Joliet.
             EXPECT_EQ(sector(image, 18)[88], 0x25);
             EXPECT_TRUE(isDescriptor(sector(image, 19), 255));
         }},
        {"UDF 2.00 alone", 0x0200, false, true,
         [](const std::vector<uint8_t>& image) {
             // With UDF alone there is no ISO primary: the recognition sequence itself starts at
             // block 16.
             EXPECT_TRUE(hasIdentifier(sector(image, 16), "BEA01"));
             EXPECT_TRUE(hasIdentifier(sector(image, 17), "NSR03"));
             EXPECT_TRUE(hasIdentifier(sector(image, 18), "TEA01"));
             // No block from 16 to the end may look like an ISO terminator, because no ISO
             // descriptor set was written.
             for (size_t s = 16; s < image.size() / 2048; ++s) {
                 EXPECT_FALSE(isDescriptor(sector(image, s), 255)) << "terminator at " << s;
             }
         }},
        {"UDF 1.02 alone", 0x0080, false, true,
         [](const std::vector<uint8_t>& image) { EXPECT_TRUE(hasIdentifier(sector(image, 17), "NSR02")); }},
        {"UDF 2.00 with a boot image: a note alone on the ISO side", 0x0200, true, true,
         [](const std::vector<uint8_t>& image) {
             // With UDF and a boot image the ISO side holds only a primary, a boot record and a
             // terminator, and the UDF recognition sequence follows it from block 19.
             const uint8_t* primary = sector(image, 16);
             ASSERT_TRUE(isDescriptor(primary, 1));
             EXPECT_TRUE(isDescriptor(sector(image, 17), 0));
             EXPECT_TRUE(isDescriptor(sector(image, 18), 255));
             EXPECT_TRUE(hasIdentifier(sector(image, 19), "BEA01"));
             EXPECT_TRUE(hasIdentifier(sector(image, 20), "NSR03"));
             // The primary descriptor keeps the root directory record at byte 156; its extent
             // block is the little-endian value at +2.
             const uint8_t* rootRecord = primary + 156;
             const uint32_t location = le32(rootRecord + 2);
             std::vector<std::string> names;
             // Records are walked until a zero length byte; each identifier has length r[32] at r
             // + 33, and the walk moves on by the record length r[0].
             for (size_t offset = 0; offset < 2048 && image[location * 2048 + offset] != 0;) {
                 const uint8_t* r = &image[location * 2048 + offset];
                 names.emplace_back(reinterpret_cast<const char*>(r + 33), r[32]);
                 if (names.back() == "README.TXT;1") {
                     // The note is 141 bytes long, and its last byte, at index 140, is a zero.
                     EXPECT_EQ(le32(r + 10), 141u);
                     const char* note = reinterpret_cast<const char*>(&image[le32(r + 2) * 2048]);
                     EXPECT_EQ(std::string(note, 18), "This disc only con");
                     EXPECT_EQ(note[140], '\0');
                 }
                 offset += r[0];
             }
             // Besides the self and parent records (one-byte identifiers 0 and 1), the ISO root
             // names only the note.
             EXPECT_EQ(names, (std::vector<std::string>{std::string(1, '\0'), std::string(1, '\1'), "README.TXT;1"}));
         }},
        {"no ISO, Joliet or UDF option", 0x0020, false, false, nullptr},
        {"nothing set", 0, false, false, nullptr},
        {"CD-ROM XA with UDF", 0x01 | 0x20 | 0x0400, false, false, nullptr},
        {"CD-ROM XA with UDF and a boot image", 0x20 | 0x0080, true, false, nullptr},
        {"CD-ROM XA counts 2336-byte blocks", 0x01 | 0x20, false, true,
         [](const std::vector<uint8_t>& image) {
             // With CD-ROM XA every block is 2336 bytes, and the 2048 data bytes sit after an
             // 8-byte header.
             EXPECT_EQ(image.size() % 2336, 0u);
             // All 16 system-area blocks must be entirely zero.
             for (size_t s = 0; s < 16; ++s) {
                 const uint8_t* data = sector(image, s, 2336, 8);
                 ASSERT_NE(data, nullptr);
                 EXPECT_EQ(std::count(data, data + 2048, 0), 2048) << "system area sector " << s;
             }
             EXPECT_TRUE(isDescriptor(sector(image, 16, 2336, 8), 1));
             // The XA mark "CD-XA001" sits at byte 1024 of the primary descriptor.
             EXPECT_EQ(std::memcmp(sector(image, 16, 2336, 8) + 1024, "CD-XA001", 8), 0);
             EXPECT_TRUE(isDescriptor(sector(image, 17, 2336, 8), 255));
         }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Held<CISOVolume> volume(new CHookedVolume(manager(), nullptr, nullptr, c.options, 0));
        // setBootImage is given a plain string here; the hooked placeBootImage never reads it.
        Held<vlmx::IString> boot(manager()->createString("boot", 4));
        if (c.bootImage) {
            ASSERT_TRUE(volume->setBootImage(boot.get()));
        }
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        addFile(root.get(), "A.TXT", 3000);
        // Clearing the last result first means a refusal code can only come from this prepare()
        // call.
        setLastResult(0);
        EXPECT_EQ(volume->prepare(0), c.prepares);
        if (!c.prepares) {
            // Refused before anything is laid out, with the code for options.
            EXPECT_EQ(getLastResult(), CISOVolume::kOptionsRefused);
            // A refused volume stays editable, has started no layout and gives no read stream.
            EXPECT_FALSE(volume->isReadOnly());
            EXPECT_FALSE(volume->isLayoutStarted());
            Held<vlmx::IReadStream> none(volume->createReadStream());
            EXPECT_EQ(none.get(), nullptr);
            continue;
        }
        // A prepared volume is read-only until unprepare() lets it be edited again.
        EXPECT_TRUE(volume->isReadOnly());
        c.check(imageOf(volume.get()));
        EXPECT_TRUE(volume->unprepare());
        EXPECT_FALSE(volume->isReadOnly());
    }
}

// Here the volume has the real placeBootImage, and a boot entry without setBootImageStream makes
// prepare() fail while the volume stays writable.
TEST(CISOVolumeEdgeCases, aBootImageWithoutItsDataFailsTheLayout) {
    Held<CISOVolume> volume(newVolume(0x01));
    Held<vlmx::IString> boot(manager()->createString("boot", 4));
    ASSERT_TRUE(volume->setBootImage(boot.get()));
    EXPECT_FALSE(volume->prepare(0));
    EXPECT_FALSE(volume->isReadOnly());
}

// A boot entry with fixed values; its sector count of 4 matches the 4096 bytes of the image stream
// given below.
class CTestBootImage : public vlmx::CInterface_Impl<vlmx::IBootImage, vlmx::IBootImage::kId> {
public:
    int32_t getPlatformId() override { return 0; }
    const char* getIdentifier() override { return "TEST"; }
    int32_t getMediaType() override { return 0; }
    int32_t getLoadSegment() override { return 0x7C0; }
    int32_t getSectorCount() override { return 4; }
};

TEST(CISOVolumeEdgeCases, theBootRecordPointsAtTheCatalogueOfThePlacedImage) {
    Held<CISOVolume> volume(newVolume(0x01 | 0x08));
    Held<CTestBootImage> boot(new CTestBootImage);
    const std::vector<uint8_t> bootBytes = contentOf("boot image", 4096);
    Held<vlmx::IReadStream> bootStream(memoryStream(bootBytes));
    ASSERT_TRUE(volume->setBootImage(boot.get()));
    ASSERT_TRUE(volume->setBootImageStream(bootStream.get()));
    ASSERT_TRUE(volume->prepare(0));
    const std::vector<uint8_t> image = imageOf(volume.get());
    ASSERT_TRUE(isDescriptor(sector(image, 17), 0));
    // Byte 71 of the boot record holds the block of the boot catalogue.
    const uint32_t catalogBlock = le32(sector(image, 17) + 71);
    const uint8_t* catalog = sector(image, catalogBlock);
    ASSERT_NE(catalog, nullptr);
    // The catalogue starts with a validation entry that ends in the two fixed key bytes at 30 and
    // 31; the default entry follows at byte 32.
    EXPECT_EQ(catalog[0], 1);
    EXPECT_EQ(catalog[30], 0x55);
    EXPECT_EQ(catalog[31], 0xAA);
    EXPECT_EQ(catalog[32], 0x88);
    // The default entry gives the load block at its byte 8; the image's 4096 bytes must lie in
    // full at that block.
    const uint32_t loadBlock = le32(catalog + 32 + 8);
    EXPECT_GE(loadBlock, 257u);
    ASSERT_LE((loadBlock + 2) * 2048, image.size());
    EXPECT_TRUE(std::equal(bootBytes.begin(), bootBytes.end(), image.begin() + long(loadBlock) * 2048));
}

// Once prepare() has run, setLabel, setBootImage and addFile are all refused, and the image keeps
// the label set earlier.
TEST(CISOVolumeEdgeCases, aPreparedVolumeRefusesChanges) {
    Held<CISOVolume> volume(newVolume(0x01 | 0x08));
    Held<vlmx::IString> label(manager()->createString("DISC", 4));
    ASSERT_TRUE(volume->setLabel(label.get()));
    ASSERT_TRUE(volume->prepare(0));
    Held<vlmx::IString> other(manager()->createString("OTHER", 5));
    EXPECT_FALSE(volume->setLabel(other.get()));
    EXPECT_FALSE(volume->setBootImage(other.get()));
    Held<vlmx::IDirectory> root(volume->getRootDirectory());
    Held<vlmx::IReadStream> data(memoryStream({1, 2, 3}));
    EXPECT_EQ(volume->addFile(other.get(), root.get(), data.get()), nullptr);
    const std::vector<uint8_t> image = imageOf(volume.get());
    ASSERT_TRUE(isDescriptor(sector(image, 16), 1));
    EXPECT_EQ(std::memcmp(sector(image, 16) + 40, "DISC", 4), 0);
    // Byte 80 of the primary descriptor holds the volume size in blocks, which times 2048 equals
    // the image length; getCreatorValue(0, 0) reports the same length.
    EXPECT_EQ(le32(sector(image, 16) + 80) * 2048ull, image.size());
    EXPECT_EQ(volume->getCreatorValue(0, 0), static_cast<int64_t>(image.size()));
}

TEST(CISOVolumeEdgeCases, facesAnswerByOption) {
    struct Face {
        int32_t options;
        int32_t id;
        bool answers;
    };
    // Which interface ids answer depends on the option word: id 35 answers only with the 0x200 bit
    // and id 117 only with 0x20, while 15 never answers here.
    const Face faces[] = {{0x01, 0, true},       {0x01, 27, true},       {0x01, 34, true},
                          {0x01, 35, false},     {0x01 | 0x200, 35, true}, {0x01, 117, false},
                          {0x01 | 0x20, 117, true}, {0x01, -4, true},     {0x01, 15, false}};
    for (const Face& face : faces) {
        Held<CISOVolume> volume(newVolume(face.options));
        void* out = nullptr;
        EXPECT_EQ(volume->QueryInterface(face.id, &out), face.answers) << face.options << " id " << face.id;
        EXPECT_EQ(out != nullptr, face.answers);
        // A query that succeeds adds a reference, so Release balances it.
        if (out)
            volume->Release();
    }
}

// markEmptyMedia puts the text "EMPTY MEDIA" at byte 8 of the terminator, which follows the
// primary at block 17.
TEST(CISOVolumeEdgeCases, emptyMediaMarkGoesIntoTheTerminator) {
    Held<CISOVolume> volume(newVolume(0x01));
    volume->markEmptyMedia();
    ASSERT_TRUE(volume->prepare(0));
    const std::vector<uint8_t> image = imageOf(volume.get());
    ASSERT_TRUE(isDescriptor(sector(image, 17), 255));
    EXPECT_EQ(std::memcmp(sector(image, 17) + 8, "EMPTY MEDIA", 11), 0);
}

// Files beyond one record's 32-bit length get several records; only a file
// no image can address is refused, never cut.
TEST(CISOVolumeLargeFiles, aFileNoImageCanAddressIsRefusedNotCut) {
    struct Size {
        int64_t bytes;
        bool prepares;
    };
    // The sizes are 32-bit maximum, one byte past it, 5 GiB (each needs several records) and 4
    // TiB, which prepare() refuses with kPlacementFailed.
    const Size sizes[] = {{0xFFFFFFFFll, true}, {0x100000000ll, true}, {5ll << 30, true}, {1ll << 42, false}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.bytes);
        Held<CISOVolume> volume(newVolume(0x01 | 0x08));
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IReadStream> zeros(manager()->createZeroStream(size.bytes, nullptr));
        addFile(root.get(), "BIG.BIN", zeros.get());
        setLastResult(0);
        EXPECT_EQ(volume->prepare(0), size.prepares);
        if (size.prepares) {
            Held<vlmx::IReadStream> image(volume->createReadStream());
            // The image is at least as long as the file, so the whole file was placed and none of
            // it cut.
            EXPECT_GE(image->GetLength(), size.bytes);
        } else {
            EXPECT_EQ(getLastResult(), CISOVolume::kPlacementFailed);
            EXPECT_FALSE(volume->isReadOnly());
        }
    }
}

// Directory records of one extent: identifier (without version) to record.
struct Record {
    uint32_t location;
    uint32_t size;
    bool directory;
};

// Reads the records of an extent of size bytes starting at block location. A zero length byte
// means the rest of that block is padding, so the walk jumps to the next 2048 boundary: offset
// 3000 goes to 4096.
std::map<std::string, Record> readDirectory(const std::vector<uint8_t>& disc, uint32_t location, uint32_t size) {
    std::map<std::string, Record> records;
    for (size_t offset = 0; offset < size;) {
        const size_t at = size_t{location} * 2048 + offset;
        if (at >= disc.size())
            break;
        const uint8_t length = disc[at];
        if (length == 0) {
            offset = (offset / 2048 + 1) * 2048;
            continue;
        }
        const uint8_t* r = &disc[at];
        std::string name(reinterpret_cast<const char*>(r + 33), r[32]);
        name = name.substr(0, name.find(';'));
        // The self and parent records (one-byte identifiers 0 and 1) are left out of the map.
        if (!(r[32] == 1 && (r[33] == 0 || r[33] == 1)))
            records[name] = {le32(r + 2), le32(r + 10), (r[25] & 2) != 0};
        offset += length;
    }
    return records;
}

TEST(CISOVolumeSessions, anAppendedSessionKeepsTheOldFilesWhereTheyLie) {
    Held<CISOVolume> first(newVolume(0x01));
    {
        Held<vlmx::IDirectory> root(first->getRootDirectory());
        addFile(root.get(), "OLD1.TXT", 5000);
        Held<vlmx::IDirectory> sub(addDirectory(root.get(), "SUB"));
        addFile(sub.get(), "OLD2.TXT", 70000);
    }
    ASSERT_TRUE(first->prepare(0));
    const std::vector<uint8_t> old = imageOf(first.get());
    const uint32_t oldRootLocation = le32(sector(old, 16) + 156 + 2);
    const std::map<std::string, Record> oldRoot = readDirectory(old, oldRootLocation, 2048);
    ASSERT_EQ(oldRoot.count("OLD1.TXT"), 1u);

    // The old session, opened read-only as the file system does.
    Held<vlmx::IReadStream> oldStream(memoryStream(old));
    std::vector<std::vector<uint8_t>> descriptors;
    // The old descriptors from block 16 up to, but not including, the terminator are passed to the
    // reopened volume.
    for (size_t s = 16; isDescriptor(sector(old, s), sector(old, s)[0]) && sector(old, s)[0] != 255; ++s)
        descriptors.emplace_back(sector(old, s), sector(old, s) + 2048);
    Held<CISOVolume> opened(new CISOVolume(manager(), nullptr, nullptr, oldStream.get(), sector(old, 16), descriptors,
                                           {}, 0x01, 0));
    EXPECT_TRUE(opened->isReadOnly());
    // A volume opened on an existing session can be prepared and unprepared, yet stays read-only;
    // its size is that of the old image.
    EXPECT_TRUE(opened->prepare(0));
    EXPECT_TRUE(opened->isLayoutStarted());
    EXPECT_TRUE(opened->unprepare());
    EXPECT_TRUE(opened->isReadOnly());
    EXPECT_EQ(opened->getCreatorValue(0, 0), static_cast<int64_t>(old.size()));

    // The new session starts 150 blocks past the old image: a 100-block image gives block 250.
    const auto sessionStart = static_cast<int32_t>(old.size() / 2048 + 150);
    Held<CISOVolume> next(newVolume(0x01, sessionStart));
    ASSERT_TRUE(next->setPreviousSession(oldStream.get(), 0));
    EXPECT_TRUE(next->hasPreviousSession());
    // Load the old tree into the new volume: each old file keeps its extent.
    std::function<void(CISODirectory*, CISODirectory*)> copyTree = [&](CISODirectory* from, CISODirectory* to) {
        ASSERT_TRUE(from->beginUpdate(3));
        for (int32_t slot = 0; slot < from->getSlotCount(); ++slot) {
            CISONode* child = from->getChildAt(slot);
            Held<vlmx::IString> name(child->getName());
            if (CISOFile* file = CISOFile::fromInterface(child)) {
                // Each old file is recreated from its old location and data size, so its bytes are
                // not written again in the new session.
                vlmx::IFile* made = to->createFileForSession(name.get(), file->getSourceLocation(), file->getDataSize());
                ASSERT_NE(made, nullptr);
                made->Release();
            } else if (CISODirectory* directory = CISODirectory::fromInterface(child)) {
                Held<vlmx::IDirectory> made(to->createDirectory(name.get()));
                // Directories are rebuilt as new ones, so their records are written again in the
                // new session.
                copyTree(directory, CISODirectory::fromInterface(made.get()));
            }
        }
    };
    copyTree(opened->getRoot(), next->getRoot());
    Held<vlmx::IDirectory> nextRoot(next->getRootDirectory());
    addFile(nextRoot.get(), "NEW.TXT", 9000);
    ASSERT_TRUE(next->prepare(0));
    const std::vector<uint8_t> session = imageOf(next.get());

    std::vector<uint8_t> disc = old;
    // The old image is padded with zeros up to the session start, so that block numbers in the new
    // session match their offsets in the disc.
    disc.resize(size_t(sessionStart) * 2048, 0);
    disc.insert(disc.end(), session.begin(), session.end());
    const uint8_t* primary = sector(disc, size_t(sessionStart) + 16);
    ASSERT_TRUE(isDescriptor(primary, 1));
    // The new primary counts the whole disc, old session included.
    EXPECT_EQ(le32(primary + 80) * 2048ull, disc.size());
    const std::map<std::string, Record> root = readDirectory(disc, le32(primary + 156 + 2), le32(primary + 156 + 10));
    ASSERT_EQ(root.count("OLD1.TXT"), 1u);
    // OLD1.TXT still points at its old extent, while SUB was rewritten at or after the session
    // start.
    EXPECT_EQ(root.at("OLD1.TXT").location, oldRoot.at("OLD1.TXT").location);
    EXPECT_EQ(root.at("OLD1.TXT").size, 5000u);
    ASSERT_EQ(root.count("SUB"), 1u);
    EXPECT_GE(root.at("SUB").location, uint32_t(sessionStart));
    const std::map<std::string, Record> sub = readDirectory(disc, root.at("SUB").location, root.at("SUB").size);
    const std::map<std::string, Record> oldSub =
        readDirectory(old, oldRoot.at("SUB").location, oldRoot.at("SUB").size);
    ASSERT_EQ(sub.count("OLD2.TXT"), 1u);
    EXPECT_EQ(sub.at("OLD2.TXT").location, oldSub.at("OLD2.TXT").location);
    ASSERT_EQ(root.count("NEW.TXT"), 1u);
    const Record added = root.at("NEW.TXT");
    EXPECT_GE(added.location, uint32_t(sessionStart));
    const std::vector<uint8_t> expected = contentOf("NEW.TXT", 9000);
    ASSERT_LE(size_t(added.location) * 2048 + 9000, disc.size());
    // NEW.TXT's bytes are found at its new extent, and OLD2.TXT's bytes below at the extent it
    // keeps.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), disc.begin() + long(added.location) * 2048));
    const std::vector<uint8_t> oldContent = contentOf("OLD2.TXT", 70000);
    EXPECT_TRUE(std::equal(oldContent.begin(), oldContent.end(),
                           disc.begin() + long(sub.at("OLD2.TXT").location) * 2048));
}

// setPreviousSession is refused while the volume is laid out and accepted after unprepare(). A
// negative second argument is refused, and a null stream clears the previous session.
TEST(CISOVolumeSessions, thePreviousSessionIsRefusedOnceLaidOut) {
    Held<CISOVolume> volume(newVolume(0x01));
    Held<vlmx::IReadStream> source(memoryStream(std::vector<uint8_t>(4096)));
    ASSERT_TRUE(volume->prepare(0));
    EXPECT_FALSE(volume->setPreviousSession(source.get(), 0));
    volume->unprepare();
    EXPECT_TRUE(volume->setPreviousSession(source.get(), 0));
    EXPECT_FALSE(volume->setPreviousSession(source.get(), -1));
    EXPECT_TRUE(volume->setPreviousSession(nullptr, 0));
    EXPECT_FALSE(volume->hasPreviousSession());
}

// A file added with no directory is counted by enumerateFiles and getFileBytes and placed in the
// image, but no directory names it.
TEST(CISOVolumeLooseFiles, looseFilesArePlacedButNamedNowhere) {
    Held<CISOVolume> volume(newVolume(0x01));
    Held<vlmx::IString> name(manager()->createString("LOOSE.BIN", 9));
    Held<vlmx::IReadStream> data(memoryStream(contentOf("LOOSE", 4096)));
    vlmx::IFile* file = volume->addFile(name.get(), nullptr, data.get());
    ASSERT_NE(file, nullptr);
    Held<vlmx::IEnum> files(volume->enumerateFiles());
    EXPECT_EQ(files->getCount(), 1);
    EXPECT_EQ(volume->getFileBytes(), 4096);
    ASSERT_TRUE(volume->prepare(0));
    const int32_t location = CISOFile::fromInterface(file)->getSourceLocation();
    // The loose file is placed at block 18 or later.
    EXPECT_GE(location, 18);
    const std::vector<uint8_t> image = imageOf(volume.get());
    const std::vector<uint8_t> expected = contentOf("LOOSE", 4096);
    ASSERT_LE(size_t(location) * 2048 + 4096, image.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin() + long(location) * 2048));
    volume->unprepare();
    // unprepare() resets the file's location to -1, and removeFile brings the byte count back to
    // zero.
    EXPECT_EQ(CISOFile::fromInterface(file)->getSourceLocation(), -1);
    volume->removeFile(file);
    EXPECT_EQ(volume->getFileBytes(), 0);
    // Release drops the reference that addFile returned.
    file->Release();
}

}  // namespace
