/*
 * Tests CExtentSpaceMap, which lays out streams and reserved runs in fixed-size blocks from a
 * first block over free space that is either bounded or unbounded. A table of cases runs place,
 * placeAfter, placeAt, reserve and find steps. It checks the returned starts, the free extents and
 * item starts at the end, and that a failed step changes neither list. Other tests cover flags and
 * block counts per item, the stream references the map holds, setItemStream, and compose with a
 * recording, failing or missing filler factory. The last test composes an XA image with
 * createXAFiller. A successful compose leaves one composed stream and empties both lists.
 */
#include "disc_filesystems/iso/CExtentSpaceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "disc_filesystems/iso/CXAReadStream.h"
#include "disc_filesystems/iso/xaFiller.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

namespace {

constexpr int32_t kUnbounded = CExtentSpaceMap::kUnbounded;

vlmx::IManager* manager() {
    return VLMX_GetMan();
}

// Owns one reference of an engine stream for the length of a test.
class StreamRef {
public:
    explicit StreamRef(vlmx::IReadStream* stream) : m_stream(stream) {}
    ~StreamRef() {
        if (m_stream)
            m_stream->Release();
    }
    StreamRef(const StreamRef&) = delete;
    StreamRef& operator=(const StreamRef&) = delete;
    vlmx::IReadStream* get() const { return m_stream; }
    vlmx::IReadStream* operator->() const { return m_stream; }
    // The references others hold besides this one.
    int32_t othersHolding() const {
        m_stream->AddRef();
        return m_stream->Release() - 1;
    }

private:
    vlmx::IReadStream* m_stream;
};

StreamRef zeros(int64_t length) {
    return StreamRef(manager()->createZeroStream(length, nullptr));
}

std::vector<uint8_t> filled(size_t length, uint8_t value) {
    return std::vector<uint8_t>(length, value);
}

// A memory stream over its own copy of bytes.
StreamRef memory(const std::vector<uint8_t>& bytes) {
    // Allocates at least one byte, so an empty vector still gives a non-null block. free is passed
    // so the stream frees its copy.
    void* block = std::malloc(std::max<size_t>(bytes.size(), 1));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return StreamRef(manager()->createMemoryStream(block, static_cast<int64_t>(bytes.size()), std::free, nullptr));
}

// Reads from the current position without rewinding; it is used only on streams that have not been
// read yet.
std::vector<uint8_t> readAll(vlmx::IReadStream* stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetLength()));
    EXPECT_TRUE(stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

struct Extent {
    int32_t start;
    int32_t length;
    bool operator==(const Extent&) const = default;
};

std::vector<Extent> freeExtents(const CExtentSpaceMap& map) {
    std::vector<Extent> extents;
    for (int32_t i = 0; i < map.getFreeExtentCount(); ++i)
        extents.push_back({map.getFreeExtentStart(i), map.getFreeExtentLength(i)});
    return extents;
}

std::vector<int32_t> itemStarts(const CExtentSpaceMap& map) {
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < map.getItemCount(); ++i)
        starts.push_back(map.getItemStart(i));
    return starts;
}

std::ostream& operator<<(std::ostream& out, const Extent& extent) {
    return out << "(" << extent.start << ", " << extent.length << ")";
}

// One placing step of a table case.
enum class Op { place, placeAfter, placeAt, reserve, find };

struct Step {
    Op op;
    int64_t bytes;       // stream length; for reserve and find the block count
    int32_t preference;  // placeAfter, find; the block for placeAt and reserve
    // The expected result of the step. On failure, the lists must be as they were before the step.
    bool ok;
    int32_t start;       // expected start when ok (place, placeAfter, find)
};

struct PlacementCase {
    const char* name;
    int32_t firstBlock;
    // kUnbounded, or a block count for bounded free space.
    int32_t freeLength;
    std::vector<Step> steps;
    std::vector<Extent> freeAfter;
    std::vector<int32_t> itemsAfter;
};

class ExtentSpaceMapPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ExtentSpaceMapPlacement, FreeListAndItemsFollowThePlacingRules) {
    const PlacementCase& c = GetParam();
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, c.firstBlock, c.freeLength);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        const std::vector<Extent> freeBefore = freeExtents(map);
        const std::vector<int32_t> itemsBefore = itemStarts(map);
        // Seeded with the preference, which placeAfter and find read; place overwrites it, and
        // placeAt and reserve take the block directly.
        int32_t start = step.preference;
        bool ok = false;
        if (step.op == Op::reserve) {
            ok = map.reserveExtent(step.preference, static_cast<int32_t>(step.bytes), 0);
        } else if (step.op == Op::find) {
            ok = map.findFreeSpace(static_cast<int32_t>(step.bytes), start);
        } else {
            StreamRef stream = zeros(step.bytes);
            if (step.op == Op::place)
                ok = map.placeStream(stream.get(), start, 0);
            else if (step.op == Op::placeAfter)
                ok = map.placeStreamAfter(stream.get(), start, 0);
            else
                ok = map.placeStreamAt(stream.get(), step.preference, 0);
        }
        ASSERT_EQ(ok, step.ok) << "step " << i;
        if (!ok) {
            EXPECT_EQ(freeExtents(map), freeBefore) << "step " << i;
            EXPECT_EQ(itemStarts(map), itemsBefore) << "step " << i;
        } else if (step.op != Op::placeAt && step.op != Op::reserve) {
            EXPECT_EQ(start, step.start) << "step " << i;
        }
    }
    EXPECT_EQ(freeExtents(map), c.freeAfter);
    EXPECT_EQ(itemStarts(map), c.itemsAfter);
}

// Worked examples. With free space from 20, unbounded, placeAfter 50 starts at 51, leaving (20,
// 31) and (52, unbounded). In a bounded extent the preferred block itself is used. A 1-byte stream
// takes block 0 and a 2049-byte one takes blocks 1 and 2. Reserving blocks 2 to 4 leaves (0, 2),
// too short for three blocks, so place goes to 5. After placeAt 17, find of 2 blocks skips (16, 1)
// and answers 18, while find of 1 answers 16.
const PlacementCase kPlacementCases[] = {
    {"TwoStreamsOfTwoBlocksAnywhere", 16, kUnbounded,
     {{Op::place, 4096, 0, true, 16}, {Op::place, 4096, 0, true, 18}},
     {{20, kUnbounded}}, {16, 18}},
    {"PlaceAtSplitsTheUnboundedExtent", 16, kUnbounded,
     {{Op::place, 4096, 0, true, 16}, {Op::place, 4096, 0, true, 18}, {Op::placeAt, 2048, 100, true, 0}},
     {{20, 80}, {101, kUnbounded}}, {16, 18, 100}},
    {"PreferenceInTheUnboundedExtentStartsOneAfterIt", 20, kUnbounded,
     {{Op::placeAfter, 2048, 50, true, 51}},
     {{20, 31}, {52, kUnbounded}}, {51}},
    {"PreferenceBeforeTheUnboundedExtentStartsAtIt", 20, kUnbounded,
     {{Op::placeAfter, 2048, 5, true, 20}},
     {{21, kUnbounded}}, {20}},
    {"EmptyStreamAnywhereIsNotPlaced", 16, kUnbounded,
     {{Op::place, 0, 0, true, 0}},
     {{16, kUnbounded}}, {}},
    {"EmptyStreamAfterAPreferenceAnswersTheNextBlock", 16, kUnbounded,
     {{Op::placeAfter, 0, 7, true, 8}, {Op::placeAt, 0, 30, true, 0}},
     {{16, kUnbounded}}, {}},
    {"PartialBlockTakesAWholeBlock", 0, kUnbounded,
     {{Op::place, 1, 0, true, 0}, {Op::place, 2049, 0, true, 1}},
     {{3, kUnbounded}}, {0, 1}},
    {"BoundedPreferenceInsideTheExtentStartsAtIt", 0, 100,
     {{Op::placeAfter, 4096, 10, true, 10}},
     {{0, 10}, {12, 88}}, {10}},
    {"BoundedRunMustEndBeforeTheExtentEnds", 0, 100,
     {{Op::placeAfter, 4096, 98, false, 0}, {Op::placeAfter, 4096, 97, true, 97}},
     {{0, 97}, {99, 1}}, {97}},
    {"ShortExtentIsPassedOver", 0, 100,
     {{Op::reserve, 3, 2, true, 0}, {Op::place, 3 * 2048, 0, true, 5}},
     {{0, 2}, {8, 92}}, {2, 5}},
    {"BoundedSpaceRunsOut", 0, 4,
     {{Op::place, 4 * 2048, 0, true, 0}, {Op::place, 1, 0, false, 0}},
     {}, {0}},
    {"PlaceAtOnATakenBlockFails", 0, kUnbounded,
     {{Op::place, 4096, 0, true, 0}, {Op::placeAt, 2048, 1, false, 0}, {Op::placeAt, 2048, 2, true, 0}},
     {{3, kUnbounded}}, {0, 2}},
    {"PlaceAtOverTheEndOfABoundedExtentFails", 0, 10,
     {{Op::placeAt, 2 * 2048, 9, false, 0}, {Op::placeAt, 2 * 2048, 8, true, 0}},
     {{0, 8}}, {8}},
    {"PlaceAtBeforeTheFirstBlockFails", 16, kUnbounded,
     {{Op::placeAt, 2048, 15, false, 0}},
     {{16, kUnbounded}}, {}},
    {"PlaceAtWithoutALocationTakesTheFirstFreeRun", 16, kUnbounded,
     {{Op::placeAt, 2048, 20, true, 0}, {Op::placeAt, 2048, -1, true, 0}},
     {{17, 3}, {21, kUnbounded}}, {16, 20}},
    {"ItemsStayInBlockOrder", 0, kUnbounded,
     {{Op::placeAt, 2048, 50, true, 0}, {Op::placeAt, 2048, 10, true, 0}, {Op::place, 2048, 0, true, 0},
      {Op::reserve, 5, 30, true, 0}},
     {{1, 9}, {11, 19}, {35, 15}, {51, kUnbounded}}, {0, 10, 30, 50}},
    {"ReserveInsideAReservedRunFails", 0, kUnbounded,
     {{Op::reserve, 10, 5, true, 0}, {Op::reserve, 2, 8, false, 0}, {Op::reserve, 0, 40, false, 0}},
     {{0, 5}, {15, kUnbounded}}, {5}},
    {"FindFreeSpaceReservesNothing", 16, kUnbounded,
     {{Op::find, 3, -1, true, 16}, {Op::find, 3, 40, true, 41}, {Op::placeAt, 2048, 17, true, 0},
      {Op::find, 2, 0, true, 18}, {Op::find, 1, 0, true, 16}},
     {{16, 1}, {18, kUnbounded}}, {17}},
};

INSTANTIATE_TEST_SUITE_P(Rules, ExtentSpaceMapPlacement, testing::ValuesIn(kPlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Before init there is no free space. Free space from block 16 with block size 0 still refuses
// every placement, and a null stream is refused too.
TEST(ExtentSpaceMap, PlacingNeedsFreeSpace) {
    StreamRef stream = zeros(2048);
    CExtentSpaceMap map(manager(), nullptr);
    int32_t start = 0;
    EXPECT_FALSE(map.placeStream(stream.get(), start, 0));
    map.init(0, 16, kUnbounded);
    EXPECT_FALSE(map.placeStream(stream.get(), start, 0));
    EXPECT_FALSE(map.placeStreamAt(stream.get(), 16, 0));
    EXPECT_FALSE(map.reserveExtent(16, 1, 0));
    EXPECT_FALSE(map.findFreeSpace(1, start));
    EXPECT_FALSE(map.placeStream(nullptr, start, 0));
    EXPECT_EQ(map.getItemCount(), 0);
}

// The 10241-byte stream needs 6 blocks (16 to 21), the 1-byte one takes block 22, and blocks 40 to
// 42 are reserved with flags 7 and no stream. The total of 43 * 2048 counts from block 0 up to the
// end of block 42. Indexes out of range give -1 or false.
TEST(ExtentSpaceMap, KeepsFlagsAndBlockCountsPerItem) {
    StreamRef small = zeros(1);
    StreamRef large = zeros(5 * 2048 + 1);
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 16, kUnbounded);
    int32_t start = 0;
    ASSERT_TRUE(map.placeStream(large.get(), start, 2));
    ASSERT_TRUE(map.placeStreamAt(small.get(), 16 + 6, 1));
    ASSERT_TRUE(map.reserveExtent(40, 3, 7));
    EXPECT_EQ(map.getItemBlockCount(0), 6);
    EXPECT_EQ(map.getItemFlags(0), 2);
    EXPECT_FALSE(map.itemHasNoStream(0));
    EXPECT_EQ(map.getItemBlockCount(1), 1);
    EXPECT_EQ(map.getItemFlags(1), 1);
    EXPECT_EQ(map.getItemBlockCount(2), 3);
    EXPECT_EQ(map.getItemFlags(2), 7);
    EXPECT_TRUE(map.itemHasNoStream(2));
    for (int32_t index : {-1, 3}) {
        EXPECT_EQ(map.getItemStart(index), -1);
        EXPECT_EQ(map.getItemBlockCount(index), -1);
        EXPECT_FALSE(map.itemHasNoStream(index));
        EXPECT_EQ(map.getFreeExtentStart(index + 10), -1);
    }
    EXPECT_EQ(map.getTotalBytes(), 43 * 2048);
}

// The map holds one reference per placed or set stream. A new init drops them, and so does the
// destructor at the end of the scope.
TEST(ExtentSpaceMap, HoldsAReferenceOnEveryPlacedStreamUntilCleared) {
    StreamRef stream = zeros(4096);
    StreamRef other = zeros(2048);
    {
        CExtentSpaceMap map(manager(), nullptr);
        map.init(2048, 0, kUnbounded);
        int32_t start = 0;
        ASSERT_TRUE(map.placeStream(stream.get(), start, 0));
        ASSERT_TRUE(map.reserveExtent(10, 1, 0));
        ASSERT_TRUE(map.setItemStream(other.get(), 10));
        EXPECT_EQ(stream.othersHolding(), 1);
        EXPECT_EQ(other.othersHolding(), 1);
        map.init(2048, 0, kUnbounded);
        EXPECT_EQ(stream.othersHolding(), 0);
        EXPECT_EQ(other.othersHolding(), 0);
        ASSERT_TRUE(map.placeStream(stream.get(), start, 0));
    }
    EXPECT_EQ(stream.othersHolding(), 0);
}

// setItemStream needs the start block of an item, so 11, inside the run at 10, fails. It also
// needs a stream that fits the item: 3 * 2048 + 1 bytes would need four blocks.
TEST(ExtentSpaceMap, SetItemStreamNeedsAnItemThatHoldsTheStream) {
    StreamRef fits = zeros(3 * 2048);
    StreamRef tooLong = zeros(3 * 2048 + 1);
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 0, kUnbounded);
    ASSERT_TRUE(map.reserveExtent(10, 3, 0));
    EXPECT_FALSE(map.setItemStream(fits.get(), 11));
    EXPECT_FALSE(map.setItemStream(tooLong.get(), 10));
    EXPECT_FALSE(map.setItemStream(nullptr, 10));
    EXPECT_TRUE(map.itemHasNoStream(0));
    EXPECT_TRUE(map.setItemStream(fits.get(), 10));
    EXPECT_FALSE(map.itemHasNoStream(0));
    EXPECT_EQ(map.getItemBlockCount(0), 3);
}

// A filler factory that records what compose asks of it and answers zeros.
struct FillerCall {
    int64_t offset;
    int64_t length;
    int32_t blockSize;
    bool operator==(const FillerCall&) const = default;
};

// Records each call in the vector passed as user and answers a zero stream of the asked length.
vlmx::IReadStream* recordingFiller(void* user, int64_t offset, int64_t length, int32_t blockSize,
                                   vlmx::IMessageSink* context) {
    static_cast<std::vector<FillerCall>*>(user)->push_back({offset, length, blockSize});
    return manager()->createZeroStream(length, context);
}

// Answers no stream, so compose must fail.
vlmx::IReadStream* failingFiller(void*, int64_t, int64_t, int32_t, vlmx::IMessageSink*) {
    return nullptr;
}

// The first stream ends at 16 * 2048 + 3000, which leaves 8192 - 3000 = 5192 bytes to block 20.
// The second stream ends at 20 * 2048 + 2053, which leaves 4096 - 2053 = 2043 bytes to the end of
// block 21. The composed image spans blocks 16 to 21, 6 * 2048 bytes, and getTotalBytes then
// reports that length. No call fills before block 16, because the first item starts there.
TEST(ExtentSpaceMap, ComposeFillsTheGapBetweenItemsAndTheLastBlock) {
    const std::vector<uint8_t> first = filled(3000, 0x11);
    const std::vector<uint8_t> second = filled(2048 + 5, 0x22);
    StreamRef firstStream = memory(first);
    StreamRef secondStream = memory(second);
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 16, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(firstStream.get(), 16, 0));
    ASSERT_TRUE(map.placeStreamAt(secondStream.get(), 20, 0));
    EXPECT_EQ(map.getTotalBytes(), 22 * 2048);

    std::vector<FillerCall> calls;
    ASSERT_TRUE(map.compose(recordingFiller, &calls));
    const std::vector<FillerCall> expectedCalls = {{16 * 2048 + 3000, 5192, 2048}, {20 * 2048 + 2053, 2043, 2048}};
    EXPECT_EQ(calls, expectedCalls);
    EXPECT_EQ(map.getItemCount(), 0);
    EXPECT_EQ(map.getFreeExtentCount(), 0);

    StreamRef composed(map.getComposedStream());
    ASSERT_NE(composed.get(), nullptr);
    ASSERT_EQ(composed->GetLength(), 6 * 2048);
    EXPECT_EQ(map.getTotalBytes(), 6 * 2048);
    std::vector<uint8_t> expected = first;
    expected.resize(4 * 2048, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.resize(6 * 2048, 0);
    EXPECT_EQ(readAll(composed.get()), expected);
}

// With no factory the gap is zeros. There is no tail, because the second stream ends on a block
// boundary: 3000 + 5192 + 2048 = 10240.
TEST(ExtentSpaceMap, ComposeWithoutFactoryUsesZeroStreams) {
    const std::vector<uint8_t> first = filled(3000, 0x11);
    const std::vector<uint8_t> second = filled(2048, 0x22);
    StreamRef firstStream = memory(first);
    StreamRef secondStream = memory(second);
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 16, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(firstStream.get(), 16, 0));
    ASSERT_TRUE(map.placeStreamAt(secondStream.get(), 20, 0));
    ASSERT_TRUE(map.compose(nullptr, nullptr));
    StreamRef composed(map.getComposedStream());
    ASSERT_EQ(composed->GetLength(), 10240);
    EXPECT_EQ(map.getTotalBytes(), 10240);
    std::vector<uint8_t> expected = first;
    expected.resize(3000 + 5192, 0);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(readAll(composed.get()), expected);
}

// The first item starts at block 18, so blocks 16 and 17 get one filler call of 4096 bytes at 16 *
// 2048.
TEST(ExtentSpaceMap, ComposeFillsBeforeTheFirstItem) {
    StreamRef stream = memory(filled(2048, 0x33));
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 16, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(stream.get(), 18, 0));
    std::vector<FillerCall> calls;
    ASSERT_TRUE(map.compose(recordingFiller, &calls));
    const std::vector<FillerCall> expectedCalls = {{16 * 2048, 4096, 2048}};
    EXPECT_EQ(calls, expectedCalls);
    StreamRef composed(map.getComposedStream());
    EXPECT_EQ(composed->GetLength(), 3 * 2048);
}

// Before init there is no composed stream; with no items, compose makes an empty one.
TEST(ExtentSpaceMap, ComposeOfNoItemsIsAnEmptyImage) {
    CExtentSpaceMap map(manager(), nullptr);
    EXPECT_EQ(map.getComposedStream(), nullptr);
    map.init(2048, 0, kUnbounded);
    EXPECT_EQ(map.getTotalBytes(), 0);
    ASSERT_TRUE(map.compose(nullptr, nullptr));
    StreamRef composed(map.getComposedStream());
    ASSERT_NE(composed.get(), nullptr);
    EXPECT_EQ(composed->GetLength(), 0);
    EXPECT_EQ(map.getTotalBytes(), 0);
}

struct ComposeFailureCase {
    const char* name;
    bool reserveWithoutStream;
    bool failingFactory;
    bool noManager;
};

class ExtentSpaceMapComposeFailure : public testing::TestWithParam<ComposeFailureCase> {};

// A failed compose changes nothing: the items stay and no stream is made.
TEST_P(ExtentSpaceMapComposeFailure, LeavesTheLayoutAsItWas) {
    const ComposeFailureCase& c = GetParam();
    StreamRef stream = zeros(100);
    CExtentSpaceMap map(c.noManager ? nullptr : manager(), nullptr);
    map.init(2048, 0, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(stream.get(), 2, 0));
    if (c.reserveWithoutStream) {
        ASSERT_TRUE(map.reserveExtent(5, 1, 0));
    }
    std::vector<FillerCall> calls;
    EXPECT_FALSE(map.compose(c.failingFactory ? failingFiller : recordingFiller, &calls));
    EXPECT_EQ(map.getComposedStream(), nullptr);
    EXPECT_EQ(map.getItemCount(), c.reserveWithoutStream ? 2 : 1);
    EXPECT_EQ(map.getFreeExtentCount(), c.reserveWithoutStream ? 3 : 2);
    EXPECT_EQ(stream.othersHolding(), 1);
}

const ComposeFailureCase kComposeFailureCases[] = {
    {"ReservedExtentWithoutStream", true, false, false},
    {"FillerCannotBeMade", false, true, false},
    {"NoManager", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtentSpaceMapComposeFailure, testing::ValuesIn(kComposeFailureCases),
                         [](const testing::TestParamInfo<ComposeFailureCase>& info) { return info.param.name; });

// clear also drops the map's reference to the composed stream.
TEST(ExtentSpaceMap, ClearKeepsNothing) {
    StreamRef stream = zeros(100);
    CExtentSpaceMap map(manager(), nullptr);
    map.init(2048, 0, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(stream.get(), 0, 0));
    ASSERT_TRUE(map.compose(nullptr, nullptr));
    StreamRef composed(map.getComposedStream());
    map.clear();
    EXPECT_EQ(map.getComposedStream(), nullptr);
    EXPECT_EQ(map.getTotalBytes(), 0);
    EXPECT_EQ(composed.othersHolding(), 0);
}

// An XA image: descriptors wrapped as XA sectors, a boot image placed
// unwrapped (its last sector only partly written), XA filler in the gaps.
TEST(ExtentSpaceMap, ComposesAnXAImageWithTheXAFiller) {
    // Blocks are XA sectors here. The descriptor at 16 is wrapped as an XA sector, and the boot
    // image is placed after 20, so it starts at 21 and runs unwrapped into sector 22. The image
    // ends after sector 22, so it is 23 sectors from block 0. The gap sectors 0, 15, 17 and 20
    // must carry the filler subheader and zero data. The boot image ends partway through sector
    // 22, and the filler's first piece fills the rest of it with plain zeros.
    constexpr int32_t kSector = CXABaseReadStream::kSectorSize;
    const std::vector<uint8_t> descriptor = filled(2048, 0x44);
    const std::vector<uint8_t> boot = filled(3000, 0x55);
    StreamRef descriptorData = memory(descriptor);
    StreamRef descriptorSector(new CXAReadStream(descriptorData.get(), 0x10C, 0));
    StreamRef bootImage = memory(boot);

    CExtentSpaceMap map(manager(), nullptr);
    map.init(kSector, 0, kUnbounded);
    ASSERT_TRUE(map.placeStreamAt(descriptorSector.get(), 16, 1));
    int32_t bootStart = 20;
    ASSERT_TRUE(map.placeStreamAfter(bootImage.get(), bootStart, 0));
    ASSERT_EQ(bootStart, 21);
    ASSERT_TRUE(map.compose(createXAFiller, manager()));

    StreamRef composed(map.getComposedStream());
    ASSERT_EQ(composed->GetLength(), 23 * kSector);
    const std::vector<uint8_t> image = readAll(composed.get());
    const uint8_t fillerSubheader[8] = {0, 0, 0x08, 0, 0, 0, 0x08, 0};
    for (int32_t sector : {0, 15, 17, 20}) {
        const uint8_t* at = image.data() + int64_t{sector} * kSector;
        EXPECT_EQ(std::memcmp(at, fillerSubheader, 8), 0) << "sector " << sector;
        EXPECT_TRUE(std::all_of(at + 8, at + kSector, [](uint8_t b) { return b == 0; })) << "sector " << sector;
    }
    const uint8_t descriptorSubheader[8] = {0, 0, 0x09, 0, 0, 0, 0x09, 0};
    const uint8_t* at = image.data() + 16 * kSector;
    EXPECT_EQ(std::memcmp(at, descriptorSubheader, 8), 0);
    EXPECT_TRUE(std::equal(descriptor.begin(), descriptor.end(), at + 8));
    at = image.data() + 21 * kSector;
    EXPECT_TRUE(std::equal(boot.begin(), boot.end(), at));
    EXPECT_TRUE(std::all_of(at + boot.size(), image.data() + image.size(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
