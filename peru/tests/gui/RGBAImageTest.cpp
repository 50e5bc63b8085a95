// CRGBAImage: block layout for every stride, ownership and the allocation
// tracker, the pixel operations (fill, setAlpha, updateOpaque, mirror,
// flipVertically) and the refusal of sizes that no block can hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/CObject.h"
#include "peru/IAllocationTracker.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// Records every announcement of the process-wide tracker while it lives.
class CTrackerLog : public CObject, public IAllocationTrackerListener {
public:
    // Registration lasts until detach is called. The defaulted destructor does not remove the
    // listener, so each test here calls detach before the log is read and before the object leaves
    // scope.
    CTrackerLog() { getGlobalObject<IAllocationTracker>()->addListener(this); }
    ~CTrackerLog() override = default;
    void detach() { getGlobalObject<IAllocationTracker>()->removeListener(this); }
    // Each entry is a sign and a byte count, for example "+32" for a 32-byte allocation, so whole
    // sequences compare as strings.
    void onAllocated(int bytes) override { log.push_back("+" + std::to_string(bytes)); }
    void onReleased(int bytes) override { log.push_back("-" + std::to_string(bytes)); }
    std::vector<std::string> log;
};

// A zero width or height yields no block, so every pixel operation must be a no-op. updateOpaque
// reports true because there is no pixel to find transparent, and the tracker sees neither an
// allocation nor a release.
TEST(RGBAImageTest, EmptySizesHaveNoBlock) {
    for (const CSize size : {CSize(0, 5), CSize(5, 0), CSize(0, 0)}) {
        CTrackerLog tracker;
        {
            CRGBAImage image(size, rgba32(), 0);
            EXPECT_EQ(image.getBuffer(), nullptr);
            EXPECT_EQ(image.getPixels(), nullptr);
            EXPECT_EQ(image.getBufferSize(), 0);
            image.fill(0x123456, 1.0);
            image.setAlpha(0.5);
            image.mirror();
            image.flipVertically();
            EXPECT_TRUE(image.updateOpaque());
        }
        // Detaching only after the inner scope closes lets a release made by the image destructor
        // reach the log too.
        tracker.detach();
        EXPECT_TRUE(tracker.log.empty());
    }
}

TEST(RGBAImageTest, StrideAndPixelPointer) {
    struct Case {
        int stride;
        int expectedStride;
        int64_t bufferSize;
        int pixelOffset;
    };
    // A 3 x 2 RGBA image has 12-byte rows: stride 0 picks the tight 12, giving 2 x 12 = 24 bytes,
    // and 16 gives 32. A negative stride keeps its magnitude for the size but starts the pixels at
    // the last row, (height - 1) x |stride| past the block start, so -16 gives offset 16.
    const Case cases[] = {
        {0, 12, 24, 0}, {12, 12, 24, 0}, {16, 16, 32, 0}, {-12, -12, 24, 12}, {-16, -16, 32, 16},
    };
    for (const Case& c : cases) {
        CRGBAImage image(CSize(3, 2), rgba32(), c.stride);
        const auto* buffer = static_cast<const uint8_t*>(image.getBuffer());
        EXPECT_EQ(image.getStride(), c.expectedStride) << c.stride;
        EXPECT_EQ(image.getBufferSize(), c.bufferSize) << c.stride;
        EXPECT_EQ(static_cast<const uint8_t*>(image.getPixels()), buffer + c.pixelOffset)
            << c.stride;
    }
}

// Three kinds of block are checked: one the image allocates, one adopted with ownership and one
// only borrowed. Only the first is announced when taken, the first two are announced when freed,
// and the borrowed one is never announced but is still written by fill.
TEST(RGBAImageTest, OwnedBlocksAreReportedAndFreed) {
    CTrackerLog tracker;
    { CRGBAImage image(CSize(3, 2), rgba32(), -16); }
    {
        auto* data = new uint8_t[24];
        // Passing true hands the new[] block to the image, which frees it, so the log shows "-24"
        // with no matching "+24".
        CRGBAImage image(data, CSize(3, 2), rgba32(), 0, true);
        EXPECT_EQ(image.getBuffer(), data);
    }
    std::vector<uint8_t> borrowed(24, 0xAB);
    {
        CRGBAImage image(borrowed.data(), CSize(3, 2), rgba32(), 0, false);
        // Colour 0 at opacity 1.0 writes 0 into the red byte of the first pixel, which is read
        // after the scope from the vector that still lives.
        image.fill(0, 1.0);
    }
    tracker.detach();
    EXPECT_EQ(tracker.log, (std::vector<std::string>{"+32", "-32", "-24"}));
    EXPECT_EQ(borrowed[0], 0);
}

// Every case must throw CInvalidArgError and leave the tracker log empty, which shows the size,
// stride and format checks run before any block is requested.
TEST(RGBAImageTest, HostileSizesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        CSize size;
        int stride;
        CRGBAPixelFormat format;
    };
    // 60000 x 60000 x 4 bytes is about 14.4 GB. A width of 0x7FFFFFFF at 4 bytes per pixel gives a
    // row length that does not fit in int. Stride 8 is shorter than the 40 bytes of a 10-pixel
    // row, whichever its sign.
    const Case cases[] = {
        {"negative width", CSize(-1, 10), 0, rgba32()},
        {"negative height", CSize(10, -1), 0, rgba32()},
        {"gigabytes", CSize(60000, 60000), 0, rgba32()},
        {"row longer than int", CSize(0x7FFFFFFF, 1), 0, rgba32()},
        {"stride shorter than a row", CSize(10, 10), 8, rgba32()},
        {"negative stride shorter than a row", CSize(10, 10), -8, rgba32()},
        {"huge stride", CSize(1, 0x7FFF), 0x7FFFFFFF, rgba32()},
        {"no bits", CSize(2, 2), 0, CRGBAPixelFormat()},
        {"channel wider than 8 bits", CSize(2, 2), 0,
         CRGBAPixelFormat(32, 16, 0, 8, 16, 8, 24, 0, 0)},
    };
    for (const Case& c : cases) {
        CTrackerLog tracker;
        EXPECT_THROW(CRGBAImage(c.size, c.format, c.stride), CInvalidArgError) << c.name;
        tracker.detach();
        EXPECT_TRUE(tracker.log.empty()) << c.name;
    }
}

TEST(RGBAImageTest, Fill) {
    struct Case {
        const char* name;
        CRGBAPixelFormat format;
        double opacity;
        std::vector<uint8_t> pixel;
        bool opaque;
    };
    const Case cases[] = {
        {"RGBA opaque", rgba32(), 1.0, {0x80, 0x40, 0x20, 0xFF}, true},
        {"RGBA half", rgba32(), 0.5, {0x80, 0x40, 0x20, 127}, false},
        {"RGBA clear", rgba32(), 0.0, {0x80, 0x40, 0x20, 0}, false},
        {"BGRA", bgra32(), 1.0, {0x20, 0x40, 0x80, 0xFF}, true},
        {"BGR 24", bgr24(), 1.0, {0x20, 0x40, 0x80}, true},
        // 0x80 >> 3 = 16 at 11, 0x40 >> 2 = 16 at 5, 0x20 >> 3 = 4 at 0.
        {"RGB 565", rgb565(), 1.0, {0x04, 0x82}, true},
        // Alpha 1 bit at 15, 0.5 truncates to 0.
        {"ARGB 1555 half", argb1555(), 0.5, {0x04, 0x41}, false},
    };
    for (const Case& c : cases) {
        // The stride is a row of three pixels plus two padding bytes, negated for a bottom-up
        // layout: -14 for four-byte pixels, -11 for three and -8 for two. Fill must therefore step
        // by the stride and skip the padding.
        CRGBAImage image(CSize(3, 2), c.format, -int(c.pixel.size()) * 3 - 2);
        // 0x00204080 carries red 0x80, green 0x40 and blue 0x20. Opacity 0.5 gives alpha 127,
        // because 0.5 x 255 = 127.5 is truncated.
        image.fill(0x00204080, c.opacity);
        // Formats without alpha report opaque after a full fill, while any opacity below 1.0 on a
        // format with alpha does not.
        EXPECT_EQ(image.isOpaque(), c.opaque) << c.name;
        std::vector<uint8_t> expected;
        for (int i = 0; i < 6; ++i) expected.insert(expected.end(), c.pixel.begin(), c.pixel.end());
        EXPECT_EQ(bytesOf(image), expected) << c.name;
    }
}

TEST(RGBAImageTest, FillKeepsRowPadding) {
    // Two rows with stride 10 hold 8 pixel bytes each. Bytes 8, 9, 18 and 19 are padding that fill
    // must leave at 0xEE, and byte 10 begins the second row.
    std::vector<uint8_t> block(2 * 10, 0xEE);
    CRGBAImage image(block.data(), CSize(2, 2), rgba32(), 10, false);
    image.fill(0, 1.0);
    EXPECT_EQ(block[8], 0xEE);
    EXPECT_EQ(block[9], 0xEE);
    EXPECT_EQ(block[18], 0xEE);
    EXPECT_EQ(block[10], 0);
}

TEST(RGBAImageTest, SetAlphaKeepsColourBits) {
    struct Case {
        const char* name;
        CRGBAPixelFormat format;
        std::vector<uint8_t> before;
        double opacity;
        std::vector<uint8_t> after;
    };
    // ARGB 1555 is read little-endian: bytes 0xFF, 0x7F form 0x7FFF, setting the top alpha bit
    // gives 0xFFFF, and clearing it goes back. The colour bits never change, and bgr24 has no
    // alpha to write.
    const Case cases[] = {
        {"RGBA", rgba32(), {1, 2, 3, 4}, 1.0, {1, 2, 3, 255}},
        {"RGBA half", rgba32(), {1, 2, 3, 4}, 0.5, {1, 2, 3, 127}},
        {"ARGB 1555", argb1555(), {0xFF, 0x7F}, 1.0, {0xFF, 0xFF}},
        {"ARGB 1555 clear", argb1555(), {0xFF, 0xFF}, 0.0, {0xFF, 0x7F}},
        {"no alpha", bgr24(), {9, 8, 7}, 0.5, {9, 8, 7}},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = imageOf(c.format, 1, 1, c.before);
        image->setAlpha(c.opacity);
        EXPECT_EQ(bytesOf(*image), c.after) << c.name;
        // isOpaque follows the opacity passed to setAlpha, even for bgr24, which has no alpha
        // bits.
        EXPECT_EQ(image->isOpaque(), c.opacity == 1.0) << c.name;
    }
}

TEST(RGBAImageTest, UpdateOpaque) {
    struct Case {
        const char* name;
        CRGBAPixelFormat format;
        std::vector<uint8_t> bytes;
        bool opaque;
    };
    // In ARGB 1555 a second byte of 0x80 is the alpha bit of a little-endian pixel, so with it
    // clear in the second pixel the image is not opaque.
    const Case cases[] = {
        {"all opaque", rgba32(), {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"second transparent", rgba32(), {1, 2, 3, 255, 4, 5, 6, 254}, false},
        {"no alpha bits", bgr24(), {0, 0, 0, 0, 0, 0}, true},
        {"1-bit alpha set", argb1555(), {0, 0x80, 0, 0x80}, true},
        {"1-bit alpha clear", argb1555(), {0, 0x80, 0, 0x00}, false},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = imageOf(c.format, 2, 1, c.bytes);
        // The flag is first set to the wrong answer, so the checks pass only if updateOpaque
        // recomputes it from the pixels and stores the result.
        image->setOpaque(!c.opaque);
        EXPECT_EQ(image->updateOpaque(), c.opaque) << c.name;
        EXPECT_EQ(image->isOpaque(), c.opaque) << c.name;
    }
}

TEST(RGBAImageTest, MirrorReversesWholePixels) {
    struct Case {
        CRGBAPixelFormat format;
        int width;
    };
    // Odd widths keep the middle pixel in place and width 1 leaves the row unchanged. The 2-, 3-
    // and 1-byte pixels check that the bytes inside a pixel keep their order.
    for (const Case& c : {Case{rgba32(), 4}, Case{rgba32(), 3}, Case{bgr24(), 3}, Case{rgb565(), 4},
                          Case{gray8(), 5}, Case{rgba32(), 1}}) {
        const int bytesPerPixel = c.format.getBytesPerPixel();
        std::vector<uint8_t> bytes;
        for (int y = 0; y < 2; ++y) {
            // Each byte is y x 100 plus its offset in the row, so every byte names its row and
            // position, and a mirror that reversed bytes rather than pixels would be caught.
            for (int x = 0; x < c.width * bytesPerPixel; ++x) bytes.push_back(uint8_t(y * 100 + x));
        }
        P<CRGBAImage> image = imageOf(c.format, c.width, 2, bytes);
        image->mirror();
        std::vector<uint8_t> expected;
        for (int y = 0; y < 2; ++y) {
            for (int x = c.width - 1; x >= 0; --x) {
                for (int k = 0; k < bytesPerPixel; ++k) {
                    expected.push_back(uint8_t(y * 100 + x * bytesPerPixel + k));
                }
            }
        }
        EXPECT_EQ(bytesOf(*image), expected) << c.width << " pixels of " << bytesPerPixel;
    }
}

TEST(RGBAImageTest, FlipVerticallyMovesNoPixel) {
    // Gray 2 x 3 rows are {1,2}, {3,4} and {5,6}. Flipping only negates the stride and points the
    // pixels at the last row, so the block address stays and reading gives the rows in reverse.
    P<CRGBAImage> image = imageOf(gray8(), 2, 3, {1, 2, 3, 4, 5, 6});
    const void* buffer = image->getBuffer();
    image->flipVertically();
    EXPECT_EQ(image->getBuffer(), buffer);
    EXPECT_EQ(image->getStride(), -2);
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
    image->flipVertically();
    EXPECT_EQ(image->getStride(), 2);
    EXPECT_EQ(image->getPixels(), buffer);
    EXPECT_EQ(bytesOf(*image), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(RGBAImageTest, AttachedReferencesAndFormat) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {});
    P<CObject> attached = createObject<CObject>(__FILE__, __LINE__);
    image->setAttachedObject(attached);
    image->setAttachedInterface(attached);
    // There are three references: the local P, one held for the attached object and one for the
    // attached interface.
    EXPECT_EQ(attached->getRefCount(), 3);
    EXPECT_EQ(image->getAttachedObject().get(), static_cast<IBase*>(attached.get()));
    image->setAttachedObject(nullptr);
    EXPECT_EQ(image->getAttachedObject().get(), nullptr);
    EXPECT_TRUE(rgba32() == *image->getPixelFormat());
    EXPECT_TRUE(rgba32() == *image->getRGBAPixelFormat());
    // findRGBAImage gives the image itself for a CRGBAImage and null for a plain CObject.
    EXPECT_EQ(findRGBAImage(static_cast<IBase*>(image.get())), image.get());
    EXPECT_EQ(findRGBAImage(static_cast<IBase*>(attached.get())), nullptr);
}

}  // namespace
}  // namespace peru::gui::test
