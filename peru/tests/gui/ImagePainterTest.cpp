// CImagePainter: which parts of the picture go where for the nine-part
// drawing, with clipped insets and destinations too small for the borders.

#include <gtest/gtest.h>

#include "peru/gui/CImagePainter.h"
#include "recordingDrawTestSupport.h"

namespace peru::gui::test {
namespace {

// One expected draw: the part of the picture taken and where it goes.
struct Placed {
    CRect part;
    CRect to;  // corners: the position, with the part's size
};

// Corners are the unscaled draws in call order: top left, top right, bottom right, bottom left;
// stretched are the scaled ones in order: left, right, top, bottom, centre.
struct PainterCase {
    const char* name;
    CSize imageSize;
    // The four inset values are taken from the left, top, right and bottom edges: in "regular" the
    // 12 x 12 image has its right part from x = 12 - 4 = 8 and its bottom part from y = 12 - 5 =
    // 7.
    CRect insets;
    CRect dest;
    std::vector<Placed> corners;
    std::vector<Placed> stretched;
};

class ImagePainterTest : public ::testing::TestWithParam<PainterCase> {};

// Each corner is drawn unscaled with a part and a false flag at its position; the stretched draws
// are compared by part and by target rectangle.
TEST_P(ImagePainterTest, DrawsTheExpectedParts) {
    const PainterCase& c = GetParam();
    // A zero-filled buffer of width x height x 4 bytes, the product taken in size_t.
    P<IImage> image = imageOf(rgba32(), c.imageSize.width, c.imageSize.height,
                              std::vector<uint8_t>(size_t(c.imageSize.width) * c.imageSize.height * 4));
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    P<CImagePainter> painter = createObject<CImagePainter>(__FILE__, __LINE__);
    painter->drawNineSlice(target.get(), c.dest, image.get(), c.insets);

    // ASSERT on the counts, so the loops below never index past the recorded calls.
    ASSERT_EQ(target->images.size(), c.corners.size());
    for (size_t i = 0; i < c.corners.size(); ++i) {
        const auto& call = target->images[i];
        EXPECT_EQ(call.image, image.get());
        EXPECT_TRUE(call.hasPart) << i;
        EXPECT_FALSE(call.flag) << i;
        EXPECT_EQ(call.part, c.corners[i].part) << i;
        EXPECT_EQ(call.position, CPoint(c.corners[i].to.x, c.corners[i].to.y)) << i;
    }
    ASSERT_EQ(target->scaled.size(), c.stretched.size());
    for (size_t i = 0; i < c.stretched.size(); ++i) {
        EXPECT_EQ(target->scaled[i].part, c.stretched[i].part) << i;
        EXPECT_EQ(target->scaled[i].target, c.stretched[i].to) << i;
    }
}

// In "regular" the 30 x 40 destination at (100, 200) puts the right corners at 100 + 30 - 4 = 126
// and the bottom ones at 200 + 40 - 5 = 235; the sides are stretched to 40 - 3 - 5 = 32 rows, the
// top and bottom to 30 - 2 - 4 = 24 columns, and the centre part is 12 - 2 - 4 = 6 by 12 - 3 - 5 =
// 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePainterTest,
    ::testing::Values(
        PainterCase{"regular", CSize(12, 12), CRect(2, 3, 4, 5), CRect(100, 200, 30, 40),
                    {{CRect(0, 0, 2, 3), CRect(100, 200, 0, 0)},
                     {CRect(8, 0, 4, 3), CRect(126, 200, 0, 0)},
                     {CRect(8, 7, 4, 5), CRect(126, 235, 0, 0)},
                     {CRect(0, 7, 2, 5), CRect(100, 235, 0, 0)}},
                    {{CRect(0, 3, 2, 4), CRect(100, 203, 2, 32)},
                     {CRect(8, 3, 4, 4), CRect(126, 203, 4, 32)},
                     {CRect(2, 0, 6, 3), CRect(102, 200, 24, 3)},
                     {CRect(2, 7, 6, 5), CRect(102, 235, 24, 5)},
                     {CRect(2, 3, 6, 4), CRect(102, 203, 24, 32)}}},
        // Narrower than the two side borders: corners overlap, no top,
        // bottom or centre.
        PainterCase{"narrow", CSize(12, 12), CRect(2, 3, 4, 5), CRect(0, 0, 5, 40),
                    {{CRect(0, 0, 2, 3), CRect(0, 0, 0, 0)},
                     {CRect(8, 0, 4, 3), CRect(1, 0, 0, 0)},
                     {CRect(8, 7, 4, 5), CRect(1, 35, 0, 0)},
                     {CRect(0, 7, 2, 5), CRect(0, 35, 0, 0)}},
                    {{CRect(0, 3, 2, 4), CRect(0, 3, 2, 32)},
                     {CRect(8, 3, 4, 4), CRect(1, 3, 4, 32)}}},
        // Insets larger than the image: the centre is empty, so the whole
        // image is the one corner with an area.
        PainterCase{"oversized insets", CSize(10, 10), CRect(8, 8, 8, 8), CRect(0, 0, 20, 20),
                    {{CRect(0, 0, 10, 10), CRect(10, 10, 0, 0)}},
                    {}},
        // Zero insets: only the centre, stretched.
        PainterCase{"no borders", CSize(4, 4), CRect(0, 0, 0, 0), CRect(1, 1, 8, 6),
                    {},
                    {{CRect(0, 0, 4, 4), CRect(1, 1, 8, 6)}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "oversized insets" becomes
        // "oversized_insets".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// A 6 x 4 destination matches the 6 x 4 image, so the image is drawn once whole, without a part,
// with the flag true, at the destination's corner, and nothing is stretched.
TEST(ImagePainterTest, SameSizeDrawsTheImageOnce) {
    P<IImage> image = imageOf(rgba32(), 6, 4, std::vector<uint8_t>(96));
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    createObject<CImagePainter>(__FILE__, __LINE__)
        ->drawNineSlice(target.get(), CRect(3, 5, 6, 4), image.get(), CRect(1, 1, 1, 1));
    ASSERT_EQ(target->images.size(), 1u);
    EXPECT_FALSE(target->images[0].hasPart);
    EXPECT_TRUE(target->images[0].flag);
    EXPECT_EQ(target->images[0].position, CPoint(3, 5));
    EXPECT_TRUE(target->scaled.empty());
}

}  // namespace
}  // namespace peru::gui::test
