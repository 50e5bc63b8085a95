// An appended session with a previous-session source: earlier areas kept
// free, a second descriptor set at or after block 257, the previous
// descriptors copied, and the disc-information record that lists them all.
#include <gtest/gtest.h>

#include <cstdio>

#include "disc_filesystems/iso/readRecord.h"
#include "disc_filesystems/iso/writeRecord.h"
#include "discInfoTestSupport.h"
#include "isoFilesystemTestSupport.h"

using namespace isoFilesystemTest;
using namespace discInfoTest;

namespace {

// Start of a 2048-byte sector, counted from the start of this image.
const uint8_t* sectorOf(const std::vector<uint8_t>& image, int64_t sector) {
    return image.data() + static_cast<size_t>(sector) * 2048;
}

// The descriptor set from sector 16 to the terminator, inclusive.
std::vector<uint8_t> descriptorSet(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> set;
    // The loop also ends at the end of the image if no terminator appears.
    for (int64_t s = 16; (s + 1) * 2048 <= static_cast<int64_t>(image.size()); ++s) {
        set.insert(set.end(), sectorOf(image, s), sectorOf(image, s) + 2048);
        // Type byte 255 marks the descriptor set terminator, which is already copied when the loop
        // ends.
        if (sectorOf(image, s)[0] == 255)
            break;
    }
    return set;
}

// Composes a first-session image holding one 5000-byte file; prepare must succeed before imageOf
// reads the volume back.
std::vector<uint8_t> buildOld(int32_t options) {
    Held<CISOVolume> first(newVolume(options));
    {
        Held<vlmx::IDirectory> root(first->getRootDirectory());
        build(root.get(), Tree{{"OLD.TXT", contentOf("OLD.TXT", 5000)}});
    }
    EXPECT_TRUE(first->prepare(0));
    return imageOf(first.get());
}

// TOP.BIN, at 70000 bytes, spans 35 sectors, so the new session holds a multi-sector file as well
// as a nested one.
const Tree kNewTree{{"NEW/", {}}, {"NEW/INNER.TXT", contentOf("INNER", 3000)}, {"TOP.BIN", contentOf("TOP", 70000)}};

struct AppendCase {
    const char* name;
    int32_t options;
    int32_t setBlocks;  // blocks of the first descriptor set
    // Whether the fake source hands over the first session's descriptor set to be copied.
    bool previousDescriptors;
};

class CISOVolumeAppendedSession : public ::testing::TestWithParam<AppendCase> {};

TEST_P(CISOVolumeAppendedSession, recordsEverySessionBehindBlock257) {
    const AppendCase& c = GetParam();
    const std::vector<uint8_t> old = buildOld(c.options);
    // The new session starts at least 150 blocks after the old image and never before block 300;
    // for example, an old image of 200 sectors gives 350.
    const auto start = std::max(static_cast<int32_t>(old.size() / 2048 + 150), 300);
    // First block after the new session's own descriptor set, which begins at start + 16.
    const int32_t reservedStart = start + 16 + c.setBlocks;
    SourceValues values;
    // Each area is a kind, a first block and a block count: kind 2 covers the old session, kind 4
    // the blocks from reservedStart up to start + 60, and kind 1 the 40 blocks from start + 60.
    values.areas = {{2, 0, static_cast<int64_t>(old.size() / 2048)},
                    {4, reservedStart, start + 60 - reservedStart},
                    {1, start + 60, 40}};
    // The source reports base -7, yet the volume is expected to report a previous-session base of
    // 0.
    values.base = -7;
    if (c.previousDescriptors)
        values.descriptors = descriptorSet(old);
    Held<CFakeSessionSource> source(new CFakeSessionSource(values));

    Held<CISOVolume> next(newVolume(c.options, start));
    ASSERT_TRUE(next->setPreviousSessionSource(source.get()));
    {
        Held<vlmx::IDirectory> root(next->getRootDirectory());
        build(root.get(), kNewTree);
    }
    ASSERT_TRUE(next->prepare(0));
    EXPECT_EQ(next->getPreviousSessionBase(), 0);
    const std::vector<uint8_t> session = imageOf(next.get());
    // Maps an absolute block to its sector in the session image, which begins at block start.
    auto at = [&](int64_t block) { return sectorOf(session, block - start); };

    // Areas of kinds other than 1, 3 and 5 stay free: the second set follows them.
    EXPECT_EQ(next->getSecondSetBlock(), start + 60);
    EXPECT_EQ(next->getSecondSetBlockCount(), c.setBlocks);
    // The kind 4 area must stay all zeros.
    for (int64_t block = reservedStart; block < start + 60; ++block)
        EXPECT_TRUE(std::all_of(at(block), at(block) + 2048, [](uint8_t b) { return b == 0; })) << block;
    // The second set must be a byte-for-byte copy of the set at start + 16.
    for (int32_t i = 0; i < c.setBlocks; ++i)
        EXPECT_EQ(0, std::memcmp(at(start + 16 + i), at(next->getSecondSetBlock() + i), 2048)) << i;

    const int64_t recordBlock = next->getDiscInfoBlock();
    // The record must lie inside this session and never below block 257.
    ASSERT_GE(recordBlock, 257);
    ASSERT_GE(recordBlock, start);
    EXPECT_EQ(next->getDiscInfoBlockCount(), 1);
    Held<vlmx::IReadStream> record(
        memoryStream(std::vector<uint8_t>(at(recordBlock), at(recordBlock) + 2048)));
    std::vector<DiscSessionEntry> entries;
    ASSERT_TRUE(readRecord(record.get(), entries));
    ASSERT_EQ(entries.size(), 2u);
    // The last entry describes this session by its second-set block, with zero UDF and
    // disc-information locations.
    EXPECT_EQ(entries[1], (DiscSessionEntry{next->getSecondSetBlock(), 0, 0}));
    EXPECT_EQ(entries[0].udfLocation, 0);
    EXPECT_EQ(entries[0].discInfoLocation, 0);
    // With previous descriptors, the first entry points at their copy, placed at least 64 blocks
    // behind the end of the second set; without them, its ISO location is 0.
    if (c.previousDescriptors) {
        ASSERT_GE(entries[0].isoLocation, next->getSecondSetBlock() + c.setBlocks + 64);
        const std::vector<uint8_t>& set = values.descriptors;
        EXPECT_EQ(0, std::memcmp(at(entries[0].isoLocation), set.data(), set.size()));
        // A zero sector must follow the copied set.
        const uint8_t* behind = at(entries[0].isoLocation) + set.size();
        EXPECT_TRUE(std::all_of(behind, behind + 2048, [](uint8_t b) { return b == 0; }));
    } else {
        EXPECT_EQ(entries[0].isoLocation, 0);
    }

    char tag[32];
    // %llX gives upper-case hex, so block 0x1A2B yields "CRV-DIF1A2B-".
    std::snprintf(tag, sizeof tag, "CRV-DIF%llX-", static_cast<unsigned long long>(recordBlock));
    // Offset 446 of the primary descriptor at start + 16 is the data preparer field, which must
    // begin with the tag.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at(start + 16) + 446), std::strlen(tag)), tag);

    // The disc as a drive holds it: the old session, a gap, the new one.
    if (!installed("xorriso") && !installed("isoinfo"))
        GTEST_SKIP() << "neither xorriso nor isoinfo is installed";
    TempFolder temp;
    std::vector<uint8_t> disc = old;
    // Zero-fills the gap up to block start, so the session sits at its absolute position as a
    // drive would read it.
    disc.resize(size_t(start) * 2048, 0);
    disc.insert(disc.end(), session.begin(), session.end());
    const std::string image = (temp.path / "disc.iso").string();
    writeFile(image, disc);
    if (installed("isoinfo")) {
        // The -J flag is added when option bit 0x08 is set, as in the Level2Joliet case's 0x0A.
        const std::string joliet = (c.options & 0x08) ? " -J" : "";
        // -T points isoinfo at the session that starts at block start.
        const std::string listing = run("isoinfo" + joliet + " -i '" + image + "' -T " + std::to_string(start) + " -f");
        EXPECT_NE(listing.find("TOP.BIN"), std::string::npos) << listing;
        EXPECT_NE(listing.find("INNER.TXT"), std::string::npos) << listing;
    }
    if (installed("xorriso")) {
        const std::string out = (temp.path / "out").string();
        // -load sbsector makes xorriso load the session at block start before it extracts the
        // whole tree.
        run("xorriso -load sbsector " + std::to_string(start) + " -indev '" + image +
            "' -osirrox on -extract / '" + out + "'");
        Tree extracted = readFolder(out);
        Tree expected;
        // Paths are compared in upper case on both sides, so a reader reporting a different case
        // for a name does not fail the test.
        for (const auto& [path, content] : kNewTree) {
            std::string upper = path;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            expected[upper] = content;
        }
        for (auto& [path, content] : extracted) {
            std::string upper = path;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // Every extracted path must match one expected path and the counts must agree, so no
            // file from the old session may show up.
            EXPECT_EQ(expected.count(upper), 1u) << path;
            if (expected.count(upper)) {
                EXPECT_EQ(content, expected[upper]) << path;
            }
        }
        EXPECT_EQ(extracted.size(), expected.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, CISOVolumeAppendedSession,
                         ::testing::Values(AppendCase{"Level1", 0x01, 2, true},
                                           AppendCase{"Level2Joliet", 0x0A, 3, true},
                                           AppendCase{"NoPreviousDescriptors", 0x01, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CISOVolumeAppendedSession, aThirdSessionExtendsThePreviousRecord) {
    // The earlier record holds two sessions, the second with a disc-information location of 0.
    std::vector<DiscSessionEntry> earlier{{0x40, 0, 0x50}, {0x2000, 0x2100, 0}};
    Held<vlmx::IReadStream> previous(writeRecord(earlier, manager()));
    ASSERT_NE(previous.get(), nullptr);
    SourceValues values;
    values.record = readAll(previous.get());
    // Both of these values come from the source, but only the disc-information location is
    // expected in the new record.
    values.discInfoLocation = 0x2345;
    values.udfLocation = 0x9999;
    values.descriptors = std::vector<uint8_t>(2048, 0x11);
    Held<CFakeSessionSource> source(new CFakeSessionSource(values));
    Held<CISOVolume> next(newVolume(0x01, 20000));
    ASSERT_TRUE(next->setPreviousSessionSource(source.get()));
    ASSERT_TRUE(next->prepare(0));
    const std::vector<uint8_t> session = imageOf(next.get());
    const int64_t block = next->getDiscInfoBlock();
    ASSERT_GT(block, 20000);
    Held<vlmx::IReadStream> record(memoryStream(
        std::vector<uint8_t>(sectorOf(session, block - 20000), sectorOf(session, block - 20000) + 2048)));
    // The last earlier entry takes the source's disc-information location 0x2345 in place of its
    // 0, and the new session is appended with its second-set block.
    std::vector<DiscSessionEntry> entries;
    ASSERT_TRUE(readRecord(record.get(), entries));
    // The earlier sessions' ISO locations exist: nothing is copied again.
    EXPECT_EQ(entries, (std::vector<DiscSessionEntry>{
                           {0x40, 0, 0x50}, {0x2000, 0x2100, 0x2345}, {next->getSecondSetBlock(), 0, 0}}));
}

TEST(CISOVolumeAppendedSession, theTagNamesTheRecordBlockInUpperCaseHex) {
    SourceValues values;
    values.descriptors = std::vector<uint8_t>(2048, 0x22);
    Held<CFakeSessionSource> source(new CFakeSessionSource(values));
    // Level 1 without Joliet: two descriptor blocks, the second set right
    // behind them, the record behind that.
    Held<CISOVolume> next(newVolume(0x01, 0x1A2B - 20));
    ASSERT_TRUE(next->setPreviousSessionSource(source.get()));
    ASSERT_TRUE(next->prepare(0));
    ASSERT_EQ(next->getDiscInfoBlock(), 0x1A2B);
    const std::vector<uint8_t> session = imageOf(next.get());
    const std::string preparer(reinterpret_cast<const char*>(sectorOf(session, 16) + 446), 128);
    // The thirteenth character checks that a space follows the tag in the preparer field.
    EXPECT_EQ(preparer.substr(0, 13), "CRV-DIF1A2B- ");
}

TEST(CISOVolumeAppendedSession, theSourceIsSetOnlyBeforeTheLayout) {
    Held<CFakeSessionSource> source(new CFakeSessionSource(SourceValues{}));
    Held<CISOVolume> volume(newVolume(0x01, 400));
    // A plain stream is rejected as a source and leaves no source set.
    Held<vlmx::IReadStream> notASource(memoryStream({1}));
    EXPECT_FALSE(volume->setPreviousSessionSource(notASource.get()));
    EXPECT_FALSE(volume->hasPreviousSessionSource());
    ASSERT_TRUE(volume->prepare(0));
    // Without a source no record is laid out, and the block reads -1.
    EXPECT_EQ(volume->getDiscInfoBlock(), -1);
    // While the volume is prepared the source cannot be changed; unprepare allows it again.
    EXPECT_FALSE(volume->setPreviousSessionSource(source.get()));
    volume->unprepare();
    ASSERT_TRUE(volume->setPreviousSessionSource(source.get()));
    EXPECT_TRUE(volume->hasPreviousSessionSource());
    ASSERT_TRUE(volume->prepare(0));
    EXPECT_GE(volume->getDiscInfoBlock(), 400);
    volume->unprepare();
    // Passing nullptr clears the source, after which neither a record nor a second set is laid
    // out.
    EXPECT_TRUE(volume->setPreviousSessionSource(nullptr));
    ASSERT_TRUE(volume->prepare(0));
    EXPECT_EQ(volume->getDiscInfoBlock(), -1);
    EXPECT_EQ(volume->getSecondSetBlock(), 0);
}

}  // namespace
