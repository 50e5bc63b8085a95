/*
 * Tests CLayoutArea, a tree of named areas, each with a content buffer, that layoutArea() places
 * into the root's layout buffer. Placement follows order keys, requested starts, sizes and
 * alignment. A child's start is relative to its parent, and windowed children write at a fixed
 * offset in their parent. The tests also cover callbacks run from the root down and the flushing
 * of written layout runs to an ILayoutAreaWriter. Most tests fill content buffers, run layout, and
 * read the root's layout buffer back block by block.
 */
#include "disc_filesystems/udf/CLayoutArea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CPatternBlockSource.h"
#include "disc_filesystems/udf/ILayoutAreaWriter.h"
#include "disc_filesystems/udf/fsErrors.h"

using fs::IBlockBuffer;

namespace {

constexpr int64_t kBlockSize = 16;

std::vector<uint8_t> blockOf(uint8_t value, int64_t blocks = 1) {
    return std::vector<uint8_t>(static_cast<size_t>(blocks * kBlockSize), value);
}

std::vector<uint8_t> readLayout(CLayoutArea& area, int64_t first, int64_t count) {
    std::vector<uint8_t> data(static_cast<size_t>(count * kBlockSize), 0xEE);
    EXPECT_EQ(count, area.getLayoutBuffer()->readBlocks(first, data.data(), count));
    return data;
}

// Gives an area `blocks` used blocks of content from block 0.
void fill(CLayoutArea* area, int64_t blocks, uint8_t value = 0x10) {
    const auto data = blockOf(value, blocks);
    ASSERT_EQ(blocks, area->getContentBuffer()->writeBlocks(0, data.data(), blocks));
}

// A global log shared by the callback tests, so each of them clears it first.
std::vector<std::string> calls;

void record(CLayoutArea* area, uintptr_t a0, uintptr_t a1, uint64_t a2a3, uintptr_t a5, uintptr_t a4) {
    calls.push_back(std::string(area->getName()) + ":" + std::to_string(a0) + "," + std::to_string(a1) + "," +
                    std::to_string(a2a3) + "," + std::to_string(a5) + "," + std::to_string(a4));
}

struct SEdgeCase {
    const char* name;
    std::function<std::vector<int64_t>()> run;
    std::vector<int64_t> expected;
};

std::ostream& operator<<(std::ostream& out, const SEdgeCase& edge) {
    return out << edge.name;
}

class LayoutAreaEdgeCases : public ::testing::TestWithParam<SEdgeCase> {};

TEST_P(LayoutAreaEdgeCases, answerAsSpecified) {
    EXPECT_EQ(GetParam().expected, GetParam().run());
}

// Children are added in the order low, high, middle but placed by descending key. High takes 0-2,
// middle takes 3, and low takes 4-5, so the total size is 6.
std::vector<int64_t> keysPlaceHighestFirst() {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* low = root.addChildArea("LOW", 0, 0xFFF1);
    CLayoutArea* high = root.addChildArea("HIGH", 0, 0xFFFF);
    CLayoutArea* middle = root.addChildArea("MIDDLE", 0, 0xFFFE);
    fill(low, 2);
    fill(high, 3);
    fill(middle, 1);
    const bool ok = root.layoutArea();
    return {ok, high->getStart(), middle->getStart(), low->getStart(), root.getSize()};
}

// The fixed child sits at 256 despite its low key. Big needs 300 blocks, which cannot fit in
// 0-255, so it goes to 257. The new child then fails at 255, where block 256 is taken, and
// succeeds at 600, past big's end at 557.
std::vector<int64_t> fixedStartWhateverKey() {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* big = root.addChildArea("BIG", 0, 0xFFFF);
    CLayoutArea* fixed = root.addChildArea("FIXED", 0, 1);
    fill(big, 300);
    fixed->setRequestedStart(256);
    fixed->setRequestedSize(1);
    const bool ok = root.layoutArea();
    CLayoutArea* overlapping = root.addChildArea("OVERLAP", 0, 5);
    overlapping->setRequestedSize(2);
    return {ok, fixed->getStart(), big->getStart(), overlapping->placeArea(255), overlapping->placeArea(600),
            overlapping->getStart()};
}

// Ten content blocks are padded up to a size of 16. The padding blocks 10-15 read flags 2 and are
// tagged with the layout buffer's own pointer, which is why the tagged search from the start finds
// 10. Block 16 stays free.
std::vector<int64_t> alignmentPads() {
    CLayoutArea root("ROOT", kBlockSize);
    fill(&root, 10);
    root.setAlignment(16);
    const bool ok = root.layoutArea();
    IBlockBuffer* layout = root.getLayoutBuffer();
    return {ok, root.getSize(), layout->getBlockFlags(9), layout->getBlockFlags(10), layout->getBlockFlags(15),
            layout->getBlockFlags(16), layout->findFirstBlock(layout, IBlockBuffer::kAllocated, -1, -1)};
}

// A requested size of 16 under 20 blocks of content makes layout fail, and the size is never
// marked computed.
std::vector<int64_t> requestedSizeTooSmall() {
    CLayoutArea root("ROOT", kBlockSize);
    fill(&root, 20);
    root.setRequestedSize(16);
    return {root.layoutArea(), root.getFlags() & CLayoutArea::kSizeComputed};
}

std::vector<int64_t> windowedChildStaysPut() {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* window = root.addWindowedChildArea("WINDOW", 0, 1000);
    // The window stays at 1000, so placing it at 999 fails while 1000 succeeds. Its order key
    // reads 0x0FFFFFFF.
    return {window->placeArea(-1), window->getStart(), window->placeArea(999), window->placeArea(1000),
            window->getOrderKey()};
}

std::vector<int64_t> callbacksRootFirst() {
    calls.clear();
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* child = root.addChildArea("CHILD", 0, 0);
    // The child registers first, yet the root's callback runs first.
    child->addCallback(2, 0, 0, 0, 0, 0, record);
    root.addCallback(1, 0, 0, 0, 0, 0, record);
    root.runCallbacks();
    return {static_cast<int64_t>(calls.size()), calls.size() == 2 && calls[0].rfind("ROOT", 0) == 0,
            calls.size() == 2 && calls[1].rfind("CHILD", 0) == 0};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAreaEdgeCases,
    ::testing::Values(SEdgeCase{"keysPlaceHighestFirst", keysPlaceHighestFirst, {1, 0, 3, 4, 6}},
                      SEdgeCase{"fixedStartWhateverKey", fixedStartWhateverKey, {1, 256, 257, 0, 1, 600}},
                      SEdgeCase{"alignmentPads", alignmentPads, {1, 16, 20, 2, 2, 1, 10}},
                      SEdgeCase{"requestedSizeTooSmall", requestedSizeTooSmall, {0, 0}},
                      SEdgeCase{"windowedChildStaysPut", windowedChildStaysPut, {1, 1000, 0, 1, 0x0FFFFFFF}},
                      SEdgeCase{"callbacksRootFirst", callbacksRootFirst, {2, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// FIRST has the higher key, so it takes 0-2 and SECOND starts at 3. INNER's start of 3 is relative
// to SECOND, after SECOND's own three blocks, so its content lands at layout blocks 6-7 and the
// root size is 8.
TEST(LayoutArea, layoutReadsEachAreaAtItsPlaceByteForByte) {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* first = root.addChildArea("FIRST", 0, 2);
    CLayoutArea* second = root.addChildArea("SECOND", 0, 1);
    CLayoutArea* inner = second->addChildArea("INNER", 0, 0);
    CPatternBlockSource source(kBlockSize, 0, 100);
    // Distinct contents per block, so that a block read from the wrong place shows.
    for (uint8_t b = 0; b < 3; ++b)
        first->getContentBuffer()->writeBlocks(b, blockOf(static_cast<uint8_t>(0xA0 + b)).data(), 1);
    second->getContentBuffer()->writeBlocks(0, blockOf(0xB0).data(), 1);
    second->getContentBuffer()->assignSource(&source, 50, 1, 2, IBlockBuffer::kSourced);
    inner->getContentBuffer()->writeBlocks(0, blockOf(0xC0, 2).data(), 2);
    ASSERT_TRUE(root.layoutArea());
    ASSERT_EQ(0, first->getStart());
    ASSERT_EQ(3, second->getStart());
    ASSERT_EQ(3, inner->getStart());
    EXPECT_EQ(8, root.getSize());

    std::vector<uint8_t> expected;
    for (uint8_t b = 0; b < 3; ++b) {
        const auto block = blockOf(static_cast<uint8_t>(0xA0 + b));
        expected.insert(expected.end(), block.begin(), block.end());
    }
    for (const auto& block : {blockOf(0xB0), CPatternBlockSource::patternBlock(50, kBlockSize),
                              CPatternBlockSource::patternBlock(51, kBlockSize), blockOf(0xC0, 2)})
        expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(expected, readLayout(root, 0, 8));
}

// The window opens at parent block 100, so window block 2 maps to 102 and the anchor requested at
// 6 maps to 106. The window's own lowest used block, highest used end and size are given in window
// coordinates.
TEST(LayoutArea, windowedChildWritesStraightIntoItsParent) {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* window = root.addWindowedChildArea("WINDOW", 0, 100);
    CLayoutArea* anchor = window->addChildArea("ANCHOR", 0, 0xFFFF);
    anchor->setRequestedStart(6);
    anchor->setRequestedSize(1);
    anchor->getContentBuffer()->writeBlocks(0, blockOf(0x66).data(), 1);
    // Reserved through the window first, as the image writers do.
    ASSERT_TRUE(window->getContentBuffer()->claimBlocks(2, 1));
    window->getContentBuffer()->writeBlocks(2, blockOf(0x22).data(), 1);
    ASSERT_TRUE(root.layoutArea());
    EXPECT_EQ(blockOf(0x22), readLayout(root, 102, 1));
    EXPECT_EQ(blockOf(0x66), readLayout(root, 106, 1));
    EXPECT_EQ(107, root.getSize());
    EXPECT_EQ(102, root.getLowestUsedBlock());
    EXPECT_EQ(107, root.getHighestUsedEnd());
    EXPECT_EQ(2, window->getLowestUsedBlock());
    EXPECT_EQ(7, window->getHighestUsedEnd());
    EXPECT_EQ(7, window->getSize());
}

TEST(LayoutArea, presetPlacedAreaNeitherClaimsNorMaps) {
    CLayoutArea root("ROOT", kBlockSize);
    // Although placed at 0, an area created with kCreateNotInParent leaves the root's block 0 free
    // and reading zeros.
    CLayoutArea* system = root.addChildArea("SYSTEM", CLayoutArea::kCreateNotInParent, 0xFFFF);
    system->setRequestedStart(0);
    system->setRequestedSize(4);
    fill(system, 4, 0x55);
    ASSERT_TRUE(system->placeArea(-1));
    EXPECT_EQ(0, system->getStart());
    EXPECT_EQ(IBlockBuffer::kFree, root.getLayoutBuffer()->getBlockFlags(0));
    EXPECT_EQ(blockOf(0, 4), readLayout(root, 0, 4));
}

TEST(LayoutArea, assignedStartRules) {
    struct {
        int64_t requested;
        int64_t first, second;
        bool firstOk, secondOk;
    } const cases[] = {
        {-1, 5, 5, true, true}, {-1, 5, 6, true, false}, {7, 7, 7, true, true}, {7, 8, 7, false, true},
    };
    for (const auto& c : cases) {
        CLayoutArea root("ROOT", kBlockSize);
        root.setRequestedStart(c.requested);
        EXPECT_EQ(c.firstOk, root.setAssignedStart(c.first)) << c.requested << " " << c.first;
        EXPECT_EQ(c.secondOk, root.setAssignedStart(c.second)) << c.requested << " " << c.second;
    }
}

TEST(LayoutArea, placeAtOrAfterTakesTheNextFreeRun) {
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* first = root.addChildArea("FIRST", 0, 0);
    CLayoutArea* follows = root.addChildArea("FOLLOWS", 0, 0);
    first->setRequestedStart(10);
    fill(first, 5);
    fill(follows, 2, 0x77);
    ASSERT_TRUE(first->placeArea(-1));
    // FIRST covers 10-14, so a search starting at 12 skips the busy blocks and takes 15-16.
    ASSERT_TRUE(follows->placeAreaAtOrAfter(12));
    EXPECT_EQ(15, follows->getStart());
    EXPECT_EQ(blockOf(0x77, 2), readLayout(root, 15, 2));
    EXPECT_TRUE(follows->placeArea(-1));  // already placed: nothing moves
    EXPECT_EQ(15, follows->getStart());
}

TEST(LayoutArea, callbackWordsArriveInTheirOrder) {
    calls.clear();
    CLayoutArea root("ROOT", kBlockSize);
    CLayoutArea* child = root.addChildArea("C", 0, 0);
    child->addCallback(10, 11, 0x12, 0x13, 14, 15, record);
    child->addCallback(20, 21, 0xFFFFFFFF, 0, 24, 25, record);
    root.runCallbacks();
    // The third and fourth words arrive joined as one 64-bit value, with the fourth as the high
    // half. The fifth and sixth arrive in record's a4 and a5 slots, which it prints as 15,14.
    EXPECT_EQ((std::vector<std::string>{"C:10,11," + std::to_string((0x13ULL << 32) | 0x12) + ",15,14",
                                        "C:20,21,4294967295,25,24"}),
              calls);
    root.clearCallbacks();
    calls.clear();
    root.runCallbacks();
    EXPECT_TRUE(calls.empty());
}

// Logs each run as position+count:first byte. It throws CNotEnoughSpace for a run starting at
// failAt, and reports a largest run of 3 blocks.
class CRecordingWriter : public ILayoutAreaWriter {
public:
    int64_t getLargestRun() override { return largest; }
    void beginFlush() override { events.push_back("begin"); }
    void writeRun(int64_t position, IBlockBuffer* buffer, int64_t first, int64_t count) override {
        if (failAt == first)
            throw fs::CNotEnoughSpace();
        std::vector<uint8_t> data(static_cast<size_t>(count * kBlockSize));
        buffer->readBlocks(first, data.data(), count);
        events.push_back(std::to_string(position) + "+" + std::to_string(count) + ":" + std::to_string(data[0]));
    }
    void endFlush() override { events.push_back("end"); }

    int64_t largest = 3;
    int64_t failAt = -1;
    std::vector<std::string> events;
};

TEST(LayoutArea, flushHandsWrittenRunsToTheWriter) {
    CLayoutArea root("ROOT", kBlockSize);
    IBlockBuffer* layout = root.getLayoutBuffer();
    for (int64_t b : {2, 3, 4, 5, 6, 7, 8, 10, 20})
        layout->writeBlocks(b, blockOf(static_cast<uint8_t>(b)).data(), 1);
    CRecordingWriter writer;
    root.flushWrittenBlocks(0, 100);  // no writer: nothing happens
    root.setWriter(&writer);
    struct {
        int64_t first, count;
        std::vector<std::string> events;
    } const cases[] = {
        {0, 100, {"begin", "2+3:2", "5+3:5", "8+1:8", "10+1:10", "20+1:20", "end"}},
        {3, 5, {"begin", "3+3:3", "6+2:6", "end"}},
        {11, 9, {"begin", "end"}},
    };
    for (const auto& c : cases) {
        writer.events.clear();
        root.flushWrittenBlocks(c.first, c.count);
        EXPECT_EQ(c.events, writer.events) << c.first;
    }
}

TEST(LayoutArea, flushEndsAlsoWhenTheWriterFails) {
    CLayoutArea root("ROOT", kBlockSize);
    root.getLayoutBuffer()->writeBlocks(0, blockOf(1, 6).data(), 6);
    CRecordingWriter writer;
    // Blocks 0-5 are written and the cap is 3, so the first run 0+3 succeeds and the run starting
    // at 3 throws. end must still be logged after the throw.
    writer.failAt = 3;
    root.setWriter(&writer);
    EXPECT_THROW(root.flushWrittenBlocks(0, 6), fs::CNotEnoughSpace);
    EXPECT_EQ((std::vector<std::string>{"begin", "0+3:1", "end"}), writer.events);
}

}  // namespace
