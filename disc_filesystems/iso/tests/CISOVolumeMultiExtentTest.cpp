// Files of 4 GiB and more: several directory records of one name in the ISO
// and the Joliet tree, their data one contiguous run, read back by the
// outside readers; a file the image cannot address is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "disc_filesystems/engine/lastResult.h"
#include "placementTestSupport.h"

using namespace placementTest;
using isoVolumeTest::manager;

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kExtent = 0xFFFFF800;
constexpr uint32_t kExtentBlocks = kExtent / 2048;

struct Marker {
    int64_t offset;
    std::vector<uint8_t> bytes;
};

// Markers at the start, across every extent boundary and at the end; the
// rest of the file is zeros.
std::vector<Marker> markersFor(int64_t size) {
    std::vector<int64_t> offsets{0};
    for (int64_t boundary = kExtent; boundary + 8 + 16 < size; boundary += kExtent)
        offsets.push_back(boundary - 8);
    offsets.push_back(size - 16);
    std::vector<Marker> markers;
    for (size_t i = 0; i < offsets.size(); ++i) {
        Marker marker{offsets[i], std::vector<uint8_t>(16)};
        for (size_t k = 0; k < 16; ++k)
            marker.bytes[k] = static_cast<uint8_t>(0xA0 + i * 16 + k);
        markers.push_back(marker);
    }
    return markers;
}

// A stream of size bytes from the engine's manager: the markers with zero
// streams between them; nothing of that length is allocated.
vlmx::IReadStream* markedStream(int64_t size) {
    std::vector<vlmx::IReadStream*> parts;
    int64_t at = 0;
    for (const Marker& marker : markersFor(size)) {
        if (marker.offset > at)
            parts.push_back(manager()->createZeroStream(marker.offset - at, nullptr));
        parts.push_back(isoVolumeTest::memoryStream(marker.bytes));
        at = marker.offset + 16;
    }
    vlmx::IReadStream* whole = manager()->createConcatStream(parts.data(), static_cast<int32_t>(parts.size()), nullptr);
    for (vlmx::IReadStream* part : parts)
        part->Release();
    return whole;
}

struct SizeCase {
    const char* name;
    int64_t size;
    std::vector<uint32_t> extents;
};

const SizeCase kSizes[] = {
    {"FourGiBLessOne", 4 * kGiB - 1, {0xFFFFFFFFu}},
    {"FourGiB", 4 * kGiB, {0xFFFFF800u, 0x800u}},
    {"FourGiBAndOne", 4 * kGiB + 1, {0xFFFFF800u, 0x801u}},
    {"NineGiB", 9 * kGiB, {0xFFFFF800u, 0xFFFFF800u, static_cast<uint32_t>(9 * kGiB - 2 * kExtent)}},
};

std::string caseName(const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; }

// A prepared ISO + Joliet volume: A.TXT, BIG.BIN of the case's size, and
// enough small files that the records of BIG.BIN meet a sector boundary.
struct PreparedVolume {
    Held<CISOVolume> volume{isoVolumeTest::newVolume(0x01 | 0x08)};
    Held<vlmx::IReadStream> image{nullptr};
    bool prepared = false;

    explicit PreparedVolume(int64_t size, int32_t neighbours = 0) {
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        isoVolumeTest::addFile(root.get(), "A.TXT", 100);
        Held<vlmx::IReadStream> big(markedStream(size));
        isoVolumeTest::addFile(root.get(), "BIG.BIN", big.get());
        for (int32_t i = 0; i < neighbours; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "B%06d.TXT", i);
            isoVolumeTest::addFile(root.get(), name, 10);
        }
        isoVolumeTest::addFile(root.get(), "C.TXT", 3000);
        prepared = volume->prepare(0);
        if (prepared)
            image.object = volume->createReadStream();
    }
};

class CISOVolumeMultiExtent : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CISOVolumeMultiExtent, recordsEveryExtentInBothTrees) {
    const SizeCase& c = GetParam();
    // The 46-byte records of 41 neighbours sorted before BIG.BIN put the
    // end of the root's first sector between BIG.BIN's records; 42 move all
    // of them into the second sector.
    for (int32_t neighbours : {0, 41, 42}) {
        SCOPED_TRACE(neighbours);
        PreparedVolume prepared(c.size, neighbours);
        ASSERT_TRUE(prepared.prepared);
        for (bool joliet : {false, true}) {
            SCOPED_TRACE(joliet ? "Joliet" : "ISO");
            const DirectoryListing root = listDirectory(prepared.image.get(), "", joliet);
            ASSERT_TRUE(root.readable);
            EXPECT_FALSE(root.crossesSector);
            const std::vector<DirectoryRecord> big = recordsNamed(root, "BIG.BIN");
            ASSERT_EQ(big.size(), c.extents.size());
            for (size_t i = 0; i < big.size(); ++i) {
                EXPECT_EQ(big[i].length, c.extents[i]) << i;
                EXPECT_EQ((big[i].flags & 0x80) != 0, i + 1 < big.size()) << i;
                EXPECT_EQ(big[i].location, big[0].location + i * kExtentBlocks) << i;
            }
            const std::vector<DirectoryRecord> after = recordsNamed(root, "C.TXT");
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0].length, 3000u);
            const int64_t bigEnd = int64_t{big[0].location} + (c.size + 2047) / 2048;
            EXPECT_TRUE(after[0].location >= bigEnd || after[0].location + 2 <= big[0].location);
            EXPECT_GE(prepared.image->GetLength(), bigEnd * 2048);
        }
    }
}

TEST_P(CISOVolumeMultiExtent, outsideReadersSeeTheWholeFile) {
    const SizeCase& c = GetParam();
    if (!installed("xorriso") || !installed("osirrox") || !installed("7z"))
        GTEST_SKIP() << "xorriso, osirrox or 7z missing";
    PreparedVolume prepared(c.size);
    ASSERT_TRUE(prepared.prepared);
    const DirectoryListing root = listDirectory(prepared.image.get(), "", false);
    const std::vector<DirectoryRecord> big = recordsNamed(root, "BIG.BIN");
    const std::vector<DirectoryRecord> small = recordsNamed(root, "C.TXT");
    ASSERT_FALSE(big.empty());
    ASSERT_EQ(small.size(), 1u);

    // Everything up to the big file, its markers and C.TXT: the rest of the
    // image is zeros, left as holes.
    const int64_t bigStart = int64_t{big[0].location} * 2048;
    std::vector<std::pair<int64_t, int64_t>> ranges{{0, bigStart}, {int64_t{small[0].location} * 2048, 3000}};
    for (const Marker& marker : markersFor(c.size))
        ranges.push_back({bigStart + marker.offset, 16});
    TempFolder folder;
    const std::string image = folder.file("image.iso");
    ASSERT_TRUE(writeSparseImage(prepared.image.get(), image, ranges));

    for (const char* tree : {"", "-joliet on "}) {
        SCOPED_TRACE(tree);
        int status = 0;
        const std::string listing =
            run(std::string("xorriso ") + tree + "-indev '" + image + "' -find / -exec lsdl --", status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(listing.find(" " + std::to_string(c.size) + " "), std::string::npos) << listing;
        EXPECT_NE(listing.find("BIG.BIN"), std::string::npos) << listing;

        // osirrox reads up to the piece it cuts: the markers further in
        // are read by the slow suite.
        const Marker first = markersFor(c.size).front();
        const std::string piece = folder.file("piece");
        std::filesystem::remove(piece);
        run(std::string("osirrox ") + tree + "-indev '" + image + "' -extract_cut /BIG.BIN 0 16 '" + piece + "'",
            status);
        std::ifstream in(piece, std::ios::binary);
        const std::vector<uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(read, first.bytes);
    }

    int status = 0;
    const std::string sevenZip = run("7z l -slt '" + image + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(sevenZip.find("Size = " + std::to_string(c.size)), std::string::npos) << sevenZip;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CISOVolumeMultiExtent, ::testing::ValuesIn(kSizes), caseName);

TEST(CISOVolumeMultiExtentLimits, aFileBeyondTheImagesBlockRangeIsRefusedNotCut) {
    // 2^31 blocks of 2048 bytes lie beyond the last sector an ISO 9660 image
    // can address; the records of 2^62 bytes would not fit one directory.
    const int64_t sizes[] = {int64_t{1} << 42, (int64_t{1} << 42) + 1, int64_t{1} << 62};
    for (int64_t size : sizes) {
        SCOPED_TRACE(size);
        Held<CRecordingContext> context(new CRecordingContext);
        Held<CISOVolume> volume(new CISOVolume(manager(), context.get(), nullptr, 0x01 | 0x08, 0));
        Held<vlmx::IDirectory> root(volume->getRootDirectory());
        Held<vlmx::IReadStream> zeros(manager()->createZeroStream(size, nullptr));
        isoVolumeTest::addFile(root.get(), "HUGE.BIN", zeros.get());
        setLastResult(0);
        EXPECT_FALSE(volume->prepare(0));
        EXPECT_EQ(getLastResult(), CISOVolume::kPlacementFailed);
        ASSERT_FALSE(context->events.empty());
        EXPECT_EQ(context->events.back().code, CISOVolume::kPlacementFailed);
        EXPECT_EQ(context->events.back().severity, 1);
        EXPECT_FALSE(volume->isReadOnly());
    }
}

// Reads the whole image of a file just over 4 GiB and has osirrox extract
// the file from the ISO and from the Joliet tree.
TEST(SlowCISOVolumeMultiExtent, osirroxExtractsTheWholeFile) {
    if (!installed("osirrox"))
        GTEST_SKIP() << "osirrox missing";
    const int64_t size = 4 * kGiB + 2049;
    PreparedVolume prepared(size);
    ASSERT_TRUE(prepared.prepared);
    TempFolder folder;
    const std::string image = folder.file("image.iso");
    ASSERT_TRUE(copyImageSparse(prepared.image.get(), image));
    for (const char* tree : {"", "-joliet on "}) {
        SCOPED_TRACE(tree);
        const std::string extracted = folder.file("BIG.BIN");
        std::filesystem::remove(extracted);
        int status = 0;
        run(std::string("osirrox ") + tree + "-indev '" + image + "' -extract /BIG.BIN '" + extracted + "'",
            status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(static_cast<int64_t>(std::filesystem::file_size(extracted)), size);
        std::ifstream in(extracted, std::ios::binary);
        for (const Marker& marker : markersFor(size)) {
            std::vector<uint8_t> read(16);
            in.seekg(marker.offset);
            in.read(reinterpret_cast<char*>(read.data()), 16);
            EXPECT_EQ(read, marker.bytes) << marker.offset;
        }
    }
}

}  // namespace
