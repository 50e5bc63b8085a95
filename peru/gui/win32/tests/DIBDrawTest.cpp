// The device-context drawing over a DIB canvas: opaque and translucent
// fills, clipping and origin, images blended with their alpha, text, and
// the font factory's installed-face test.

#include <gtest/gtest.h>

#include <cstring>

#include "gdiTestEnvironment.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/win32/CDIBDraw.h"
#include "peru/gui/win32/CFontFactory.h"

using namespace peru;
using namespace peru::gui;
namespace gw = peru::gui::win32;

namespace {

// Reads a canvas pixel straight from the image memory as 0xAARRGGBB.
uint32_t pixelAt(gw::CDIBDraw& canvas, int x, int y) {
    P<IRGBAImage> image = canvas.getImage();
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->getPixels()) +
                                             y * image->getStride())[x];
}

P<gw::CDIBDraw> canvas(int width, int height) { return gw::createDibDrawing(width, height); }

}  // namespace

// The low byte of the value passed to setColor shows up in bits 16 to 23 of the canvas pixel, and
// the fill leaves alpha at 255.
TEST(DIBDraw, StartsOpaqueBlackAndFillsStayOpaque) {
    P<gw::CDIBDraw> dib = canvas(4, 3);
    ASSERT_TRUE(dib);
    EXPECT_EQ(pixelAt(*dib, 3, 2), 0xFF000000u);
    dib->setColor(0x0000FF);
    dib->fillRect(CRect(1, 1, 2, 1));
    EXPECT_EQ(pixelAt(*dib, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*dib, 2, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*dib, 3, 1), 0xFF000000u);
}

// White at opacity 0.5 over black gives 0x80 in each colour channel, while the neighbouring pixel
// stays untouched.
TEST(DIBDraw, TranslucentFillsBlendWithWhatIsThere) {
    P<gw::CDIBDraw> dib = canvas(2, 1);
    dib->setColor(0xFFFFFF);
    dib->setOpacity(0.5);
    dib->fillRect(CRect(0, 0, 1, 1));
    EXPECT_EQ(pixelAt(*dib, 0, 0), 0xFF808080u);
    EXPECT_EQ(pixelAt(*dib, 1, 0), 0xFF000000u);
}

// The origin (2,2) and the clip (0,0,2,2) confine the oversized fill to canvas pixels 2 to 3.
// Restoring the saved state undoes the later translation, so the fill at (2,2) lands on canvas
// pixel (4,4).
TEST(DIBDraw, ClipAndOriginApplyToFills) {
    P<gw::CDIBDraw> dib = canvas(6, 6);
    dib->translateOrigin(CPoint(2, 2));
    dib->pushClip(CRect(0, 0, 2, 2));
    dib->setColor(0x00FF00);
    dib->fillRect(CRect(-2, -2, 10, 10));
    dib->popClip();
    EXPECT_EQ(pixelAt(*dib, 1, 1), 0xFF000000u);
    EXPECT_EQ(pixelAt(*dib, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(*dib, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(*dib, 4, 4), 0xFF000000u);
    P<IDrawState> state = dib->saveState();
    dib->translateOrigin(CPoint(1, 1));
    dib->restoreState(state.get());
    dib->fillRect(CRect(2, 2, 1, 1));
    EXPECT_EQ(pixelAt(*dib, 4, 4), 0xFF00FF00u);
}

TEST(DIBDraw, ImagesBlendWithTheirAlphaAndTheOpacity) {
    P<gw::CDIBDraw> dib = canvas(3, 1);
    const CRGBAPixelFormat rgba(32, 8, 0, 8, 8, 8, 16, 8, 24);
    auto image = createObject<CRGBAImage>(__FILE__, __LINE__, CSize(2, 1), rgba, 0);
    // In this format the low byte is red and the top byte is alpha: opaque red, then red at alpha
    // 0x80.
    const uint32_t pixels[2] = {0xFF0000FFu, 0x800000FFu};
    std::memcpy(image->getPixels(), pixels, sizeof pixels);
    image->updateOpaque();
    dib->drawImage(CPoint(0, 0), image.get(), nullptr, false);
    EXPECT_EQ(pixelAt(*dib, 0, 0), 0xFFFF0000u);
    // By blendPixel: red 255 * 128 / 255 = 128 over black, so red is 0x80.
    EXPECT_EQ(pixelAt(*dib, 1, 0) & 0xFFFFFF, 0x800000u);
    dib->setOpacity(0.5);
    const CRect first(0, 0, 1, 1);
    // The opacity of 0.5 becomes 128, which scales the opaque red to 0x80.
    dib->drawImageScaled(CRect(2, 0, 1, 1), image.get(), &first, true);
    EXPECT_EQ(pixelAt(*dib, 2, 0) & 0xFFFFFF, 0x800000u);
}

TEST(DIBDraw, TextIsMeasuredAndDrawnInTheColour) {
    P<gw::CDIBDraw> dib = canvas(60, 20);
    dib->setFont(getFontFactory()->createFont(String("Tahoma"), 12, 0, 1).get());
    const CSize extent = dib->getTextExtent(String("Hello"));
    EXPECT_GT(extent.width, 20);
    EXPECT_GT(extent.height, 10);
    dib->setColor(0xFFFFFF);
    dib->drawText(CPoint(0, 0), String("Hello"));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) lit += (pixelAt(*dib, x, y) & 0xFF) > 128;
    EXPECT_GT(lit, 10);
    EXPECT_EQ(pixelAt(*dib, 59, 19), 0xFF000000u);
}

// The expectations depend on which faces the test machine has installed; the empty name is
// rejected without any enumeration.
TEST(FontFactory, KnowsTheInstalledFaces) {
    EXPECT_TRUE(getFontFactory()->isFontInstalled(String("Tahoma")));
    EXPECT_FALSE(getFontFactory()->isFontInstalled(String("Segoe UI")));
    EXPECT_FALSE(getFontFactory()->isFontInstalled(String("")));
}

TEST(DIBDraw, ImagesStayInsideTheClipAndScaleByNearestPixels) {
    P<gw::CDIBDraw> dib = canvas(4, 2);
    const CRGBAPixelFormat rgba(32, 8, 0, 8, 8, 8, 16, 8, 24);
    auto image = createObject<CRGBAImage>(__FILE__, __LINE__, CSize(2, 1), rgba, 0);
    const uint32_t pixels[2] = {0xFF0000FFu, 0xFF00FF00u};
    std::memcpy(image->getPixels(), pixels, sizeof pixels);
    image->updateOpaque();
    dib->pushClip(CRect(0, 0, 3, 1));
    // The columns map to source 0, 0, 1. The clip cuts column 3 and row 1, so those pixels stay
    // black.
    dib->drawImageScaled(CRect(0, 0, 4, 2), image.get(), nullptr, true);
    dib->popClip();
    EXPECT_EQ(pixelAt(*dib, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*dib, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*dib, 2, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(*dib, 3, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(*dib, 0, 1), 0xFF000000u);
}

// Switching back to the small font must give the first width again, showing that the extent
// follows the current font.
TEST(DIBDraw, TextExtentsFollowTheFontWhenMeasuredAgain) {
    P<gw::CDIBDraw> dib = canvas(10, 10);
    P<IFont> small = getFontFactory()->createFont(String("Tahoma"), 12, 0, 1);
    P<IFont> large = getFontFactory()->createFont(String("Tahoma"), 24, 0, 1);
    dib->setFont(small.get());
    const CSize first = dib->getTextExtent(String("Hello"));
    dib->setFont(large.get());
    const CSize second = dib->getTextExtent(String("Hello"));
    dib->setFont(small.get());
    EXPECT_EQ(dib->getTextExtent(String("Hello")).width, first.width);
    EXPECT_GT(second.width, first.width + 10);
    EXPECT_GT(dib->getTextExtent(String("Hello!")).width, first.width);
}
