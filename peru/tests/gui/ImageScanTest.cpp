// CRGBAImageScan: rows of a rectangle top to bottom, skipping, resetting,
// bottom-up images, planes, and rectangles outside the image.

#include <gtest/gtest.h>

#include "peru/CInvalidArgError.h"
#include "peru/gui/CRGBAImageScan.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// 4 x 3 one-byte pixels, value 10 x row + column.
P<CRGBAImage> grid() {
    // Each value spells out its own position, so a wrong row or column shows up as a wrong number:
    // 12 can only come from row 1, column 2.
    return imageOf(gray8(), 4, 3, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23});
}

TEST(ImageScanTest, StartsBeforeTheFirstRow) {
    P<CRGBAImage> image = grid();
    CRGBAImageScan scan(image, nullptr, false);
    // Before the first nextLine the line index is -1, and a null rectangle stands for the whole 4
    // x 3 image.
    EXPECT_EQ(scan.getLine(), -1);
    EXPECT_EQ(scan.getRect(), CRect(0, 0, 4, 3));
    ASSERT_TRUE(scan.nextLine());
    EXPECT_EQ(scan.getLine(), 0);
    EXPECT_EQ(scan.getLineData(0), image->getPixels());
    EXPECT_EQ(scan.getLineLength(0), 4);
}

TEST(ImageScanTest, RowsOfRectangles) {
    struct Case {
        CRect rect;
        std::vector<uint8_t> rows;
    };
    // Rectangles of zero width or height give no rows. (2, 3, 2, 0) starts on the row just below
    // the image and is still accepted because it is empty.
    const Case cases[] = {
        {CRect(0, 0, 4, 3), {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        {CRect(1, 1, 2, 2), {11, 12, 21, 22}},
        {CRect(3, 0, 1, 3), {3, 13, 23}},
        {CRect(0, 2, 4, 1), {20, 21, 22, 23}},
        {CRect(2, 1, 0, 2), {}},
        {CRect(2, 3, 2, 0), {}},
    };
    for (const Case& c : cases) {
        P<CRGBAImage> image = grid();
        CRGBAImageScan topDown(image, &c.rect, true);
        EXPECT_EQ(rowsOf(topDown), c.rows);
        // The same picture stored bottom-up is scanned top to bottom as well.
        P<CRGBAImage> flipped =
            imageOf(gray8(), 4, 3, {20, 21, 22, 23, 10, 11, 12, 13, 0, 1, 2, 3});
        // Flipping the reversed data makes it show the grid again, so the bottom-up scan must give
        // the same rows as the top-down one.
        flipped->flipVertically();
        CRGBAImageScan bottomUp(flipped, &c.rect, true);
        EXPECT_EQ(rowsOf(bottomUp), c.rows);
    }
}

TEST(ImageScanTest, SkipAndReset) {
    P<CRGBAImage> image = grid();
    CRGBAImageScan scan(image, nullptr, false);
    // skipLines stops at the rows that are left: from before the first row, asking for 10 moves 3
    // lines and stops on the last row, 2.
    EXPECT_EQ(scan.skipLines(10), 3);
    EXPECT_EQ(scan.getLine(), 2);
    EXPECT_EQ(*static_cast<const uint8_t*>(scan.getLineData(0)), 20);
    // At the end nextLine fails without moving, and any further skip moves 0 lines.
    EXPECT_FALSE(scan.nextLine());
    EXPECT_EQ(scan.getLine(), 2);
    EXPECT_EQ(scan.skipLines(1), 0);
    // reset goes back to before the first row, so the next nextLine lands on row 0 again.
    scan.reset();
    EXPECT_EQ(scan.getLine(), -1);
    ASSERT_TRUE(scan.nextLine());
    EXPECT_EQ(*static_cast<const uint8_t*>(scan.getLineData(0)), 0);
    EXPECT_EQ(scan.skipLines(1), 1);
    EXPECT_EQ(*static_cast<const uint8_t*>(scan.getLineData(0)), 10);
    EXPECT_EQ(scan.skipLines(0), 0);
    // Zero and negative counts move nothing and leave the line at 1.
    EXPECT_EQ(scan.skipLines(-3), 0);
    EXPECT_EQ(scan.getLine(), 1);
}

TEST(ImageScanTest, OnlyPlaneZero) {
    P<CRGBAImage> image = grid();
    CRGBAImageScan scan(image, nullptr, false);
    scan.nextLine();
    // Only plane 0 exists. Any other index, above or below it, throws.
    EXPECT_THROW(scan.getLineData(1), CInvalidArgError);
    EXPECT_THROW(scan.getLineLength(-1), CInvalidArgError);
}

TEST(ImageScanTest, RectanglesOutsideTheImageAreRefused) {
    P<CRGBAImage> image = grid();
    // Each rectangle passes an edge, has a negative width, or has x at the largest int, where
    // adding the width would overflow. Every one of them must throw from the constructor.
    for (const CRect rect : {CRect(-1, 0, 2, 2), CRect(0, -1, 2, 2), CRect(3, 0, 2, 1),
                             CRect(0, 2, 1, 2), CRect(0, 0, -1, 1), CRect(0x7FFFFFFF, 0, 1, 1)}) {
        EXPECT_THROW(CRGBAImageScan(image, &rect, false), CInvalidArgError)
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
}

TEST(ImageScanTest, KeepsTheImageAlive) {
    P<IImageScan> scan;
    {
        P<CRGBAImage> image = grid();
        const CRGBAPixelFormat format = gray8();
        // The scan keeps its own reference to the image, so its rows can still be read after the
        // local image handle goes out of scope.
        scan = image->createScan(&format, nullptr, false, nullptr);
    }
    EXPECT_EQ(rowsOf(*scan), (std::vector<uint8_t>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
}

}  // namespace
}  // namespace peru::gui::test
