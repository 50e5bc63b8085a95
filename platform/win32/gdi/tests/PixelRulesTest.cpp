// GDI's pixel rules on a DIB, as small golden pictures ('#' black on '.'
// white): lines without their end point, rectangles without their right and
// bottom edges, the null-pen rectangle, ellipses, polygons, 3D edges and the
// focus rectangle, and clipping under a moved window origin.

#include <gtest/gtest.h>

#include <win32/wingdi.h>

#include "gdiTestEnvironment.h"

using win32test::Dib;

namespace {

// Selects the black stock pen and brush, so shapes are outlined and filled in the colour that
// picture() shows as '#'.
void blackPenAndBrush(HDC dc) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
}

} // namespace

// The first LineTo fills x 1..5 of row 1 and leaves (6,1) out, but the second line starts there
// and fills (6,1)..(6,3), so (6,4) stays white. The diagonal from (0,4) to (4,0) fills (0,4),
// (1,3), (2,2) and (3,1), and (4,0) stays white.
TEST(PixelRules, ALineLeavesOutItsEndPoint) {
    Dib dib(8, 5);
    SelectObject(dib.dc(), GetStockObject(BLACK_PEN));
    MoveToEx(dib.dc(), 1, 1, nullptr);
    LineTo(dib.dc(), 6, 1);
    LineTo(dib.dc(), 6, 4);
    MoveToEx(dib.dc(), 0, 4, nullptr);
    LineTo(dib.dc(), 4, 0);
    EXPECT_EQ(dib.picture(),
              "........\n"
              ".######.\n"
              "..#...#.\n"
              ".#....#.\n"
              "#.......\n");
    // The current position moves to the end point even though that pixel was not drawn, so it
    // reads (4,0).
    POINT position;
    GetCurrentPositionEx(dib.dc(), &position);
    EXPECT_EQ(position.x, 4);
    EXPECT_EQ(position.y, 0);
}

// {1,1,4,3} fills columns 1..3 of rows 1..2. The second rectangle has left equal to right, so it
// is empty and column 5 stays white.
TEST(PixelRules, FillRectLeavesOutTheRightAndBottomEdges) {
    Dib dib(6, 4);
    const RECT rect{1, 1, 4, 3};
    FillRect(dib.dc(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECT empty{5, 0, 5, 4};
    FillRect(dib.dc(), &empty, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dib.picture(),
              "......\n"
              ".###..\n"
              ".###..\n"
              "......\n");
}

// A brush handle holding a system colour index plus one fills with that system colour, here the
// expected 0xF0F0F0. The mask drops the top byte of the 32-bit pixel, and pixel (1,0) lies outside
// the rectangle, so it stays white.
TEST(PixelRules, ASystemColourIndexWorksAsABrush) {
    Dib dib(2, 1);
    const RECT rect{0, 0, 1, 1};
    FillRect(dib.dc(), &rect, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1)));
    EXPECT_EQ(dib.at(0, 0) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(dib.at(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// With the pen, Rectangle(0,0,4,4) draws its frame on columns and rows 0..3, inside the bounds.
// With NULL_PEN, Rectangle(4,0,7,5) fills only columns 4..5 of rows 0..3, one pixel short of the
// bounds on the right and at the bottom.
TEST(PixelRules, RectangleFramesWithThePenAndIsSmallerWithoutOne) {
    Dib dib(7, 5);
    SelectObject(dib.dc(), GetStockObject(BLACK_PEN));
    SelectObject(dib.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(dib.dc(), 0, 0, 4, 4);
    SelectObject(dib.dc(), GetStockObject(NULL_PEN));
    SelectObject(dib.dc(), GetStockObject(BLACK_BRUSH));
    Rectangle(dib.dc(), 4, 0, 7, 5);
    EXPECT_EQ(dib.picture(),
              "######.\n"
              "#..###.\n"
              "#..###.\n"
              "######.\n"
              ".......\n");
}

// Bounds (0,0)-(7,5) give an ellipse over columns 0..6 and rows 0..4 with its corners cut. In the
// triangle a pixel is filled when its centre lies inside. At row 0 (centre y 0.5) the edge is at x
// = 6 * (1 - 0.5 / 4) = 5.25, so centres 0.5..4.5 give five pixels. Rows 1, 2 and 3 have their
// edge at 3.75, 2.25 and 0.75, which gives four, two and one pixels.
TEST(PixelRules, EllipseAndPolygonFillAtPixelCentres) {
    Dib dib(9, 7);
    blackPenAndBrush(dib.dc());
    Ellipse(dib.dc(), 0, 0, 7, 5);
    EXPECT_EQ(dib.picture(),
              ".#####...\n"
              "#######..\n"
              "#######..\n"
              "#######..\n"
              ".#####...\n"
              ".........\n"
              ".........\n");
    Dib triangle(6, 4);
    SelectObject(triangle.dc(), GetStockObject(NULL_PEN));
    SelectObject(triangle.dc(), GetStockObject(BLACK_BRUSH));
    const POINT points[] = {{0, 0}, {6, 0}, {0, 4}};
    Polygon(triangle.dc(), points, 3);
    EXPECT_EQ(triangle.picture(),
              "#####.\n"
              "####..\n"
              "##....\n"
              "#.....\n");
}

// Window origin (2,1) maps logical (2,1) to device (0,0). IntersectClipRect takes logical
// coordinates and GetClipBox answers in logical coordinates, so the box read back equals the one
// passed in. The oversized fill therefore reaches only device columns 0..2 of rows 0..1.
TEST(PixelRules, ClippingUnderAMovedWindowOrigin) {
    Dib dib(6, 4);
    SetWindowOrgEx(dib.dc(), 2, 1, nullptr);
    // Logical (2, 1)-(5, 3) is device (0, 0)-(3, 2).
    EXPECT_EQ(IntersectClipRect(dib.dc(), 2, 1, 5, 3), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(dib.dc(), &box), SIMPLEREGION);
    const RECT expectedBox{2, 1, 5, 3};
    EXPECT_TRUE(EqualRect(&box, &expectedBox));
    const RECT everything{-10, -10, 20, 20};
    FillRect(dib.dc(), &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dib.picture(),
              "###...\n"
              "###...\n"
              "......\n"
              "......\n");

    // A selected region is in device coordinates, whatever the origin.
    Dib second(6, 4);
    // Origin (3,3) would shift a logical rectangle, but the region (4,2)-(6,4) lands as is at
    // device columns 4..5 of rows 2..3.
    SetWindowOrgEx(second.dc(), 3, 3, nullptr);
    HRGN region = CreateRectRgn(4, 2, 6, 4);
    EXPECT_EQ(SelectClipRgn(second.dc(), region), SIMPLEREGION);
    // GetClipRgn copies into a region that already exists, hence the empty one, and returns 1
    // while a clip region is selected.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(second.dc(), copy), 1);
    EXPECT_TRUE(EqualRgn(copy, region));
    FillRect(second.dc(), &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(second.picture(),
              "......\n"
              "......\n"
              "....##\n"
              "....##\n");
    // Selecting null removes the clip region, after which GetClipRgn returns 0. GetMetaRgn also
    // returns 0, since no meta region was ever set.
    EXPECT_EQ(SelectClipRgn(second.dc(), nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(second.dc(), copy), 0);
    EXPECT_EQ(GetMetaRgn(second.dc(), copy), 0);
    DeleteObject(region);
    DeleteObject(copy);
}

// The excluded rectangle covers columns 1..2 of row 1, and that hole stays white while everything
// around it is filled.
TEST(PixelRules, ExcludeClipRectCutsAHole) {
    Dib dib(4, 3);
    ExcludeClipRect(dib.dc(), 1, 1, 3, 2);
    const RECT everything{0, 0, 4, 3};
    FillRect(dib.dc(), &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(dib.picture(),
              "####\n"
              "#..#\n"
              "####\n");
}

// The raised edge draws the outer ring light at top and left and darkest at bottom and right. The
// inner ring is white and shadow, and BF_MIDDLE fills the centre with the face colour. BF_ADJUST
// shrinks the rectangle by both rings, two pixels a side, from {0,0,5,5} to {2,2,3,3}. The palette
// lists its colours in the same order as the key "LDWSF".
TEST(PixelRules, RaisedEdgeUsesTheThreeDColoursAndAdjustsTheRectangle) {
    Dib dib(5, 5);
    RECT rect{0, 0, 5, 5};
    DrawEdge(dib.dc(), &rect, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    const uint32_t light = 0xE3E3E3, darkest = 0x696969, white = 0xFFFFFF, shadow = 0xA0A0A0, face = 0xF0F0F0;
    const uint32_t palette[] = {light, darkest, white, shadow, face};
    EXPECT_EQ(dib.picture("LDWSF", palette),
              "LLLLD\n"
              "LWWSD\n"
              "LWFSD\n"
              "LSSSD\n"
              "DDDDD\n");
    const RECT inside{2, 2, 3, 3};
    EXPECT_TRUE(EqualRect(&rect, &inside));
}

// Only alternate border pixels are inverted, which turns white to black. Inverting the same pixels
// again restores them, so the second call leaves the bitmap all white.
TEST(PixelRules, TheFocusRectangleInvertsEveryOtherPixelAndASecondCallUndoesIt) {
    Dib dib(5, 4);
    const RECT rect{0, 0, 5, 4};
    DrawFocusRect(dib.dc(), &rect);
    EXPECT_EQ(dib.picture(),
              "#.#.#\n"
              ".....\n"
              "#...#\n"
              ".#.#.\n");
    DrawFocusRect(dib.dc(), &rect);
    EXPECT_EQ(dib.picture(),
              ".....\n"
              ".....\n"
              ".....\n"
              ".....\n");
}

// SetPixel answers the colour it set, and GetPixel reads it back. (3,0) and (-1,0) lie outside the
// 3x3 bitmap, so both calls answer CLR_INVALID, 0xFFFFFFFF.
TEST(PixelRules, SetAndGetPixelAnswerInvalidOutsideTheClip) {
    Dib dib(3, 3);
    EXPECT_EQ(SetPixel(dib.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dib.dc(), 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(dib.at(1, 1) & 0xFFFFFF, 0x010203u);
    EXPECT_EQ(SetPixel(dib.dc(), 3, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(dib.dc(), -1, 0), 0xFFFFFFFFu);
}
