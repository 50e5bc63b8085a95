// SVG pictures rendered at any size through the framework's SVG loader, the
// cache of the last render, documents without shapes, and the size cap.

#include <gtest/gtest.h>

#include "diravazozo5/CAutoScalingImage.h"
#include "diravazozo5/createNavigationMenu.h"
#include "menuTestSupport.h"
#include "peru/gui/IRGBAImage.h"

using namespace diravazozo5;

namespace {

// Reads the alpha byte of pixel (x,y): the row starts at y times the stride, each pixel takes 4
// bytes, and alpha is the fourth; findRGBAImage is assumed to succeed.
uint8_t alphaAt(peru::gui::IImage* image, int x, int y) {
    auto* pixels = peru::gui::findRGBAImage(image, true);
    const auto* row = static_cast<const uint8_t*>(pixels->getPixels()) + y * pixels->getStride();
    return row[x * 4 + 3];
}

}  // namespace

// The returned picture has the full requested box size, while the square keeps its shape at the
// box's left; asking again for 48x32 returns the cached object, and any other size gives a new
// one.
TEST(AutoScalingImage, ASquareAskedForAWideBoxFillsItsHeightOnePixelShort) {
    menutest::TemporaryFolder folder;
    const std::string path = folder.write("icon.svg", menutest::filledSvg(24, 24, "#ff0000"));
    peru::P<IAutoScalingImage> svg = createAutoScalingImage(menutest::text(path), true);
    EXPECT_EQ(svg->getNaturalSize(), (Size{24, 24}));
    peru::P<peru::gui::IImage> picture = svg->getImage(48, 32);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize().width, 48);
    EXPECT_EQ(picture->getSize().height, 32);
    // Scale (32 / 24) x (32 / 33): the square covers 31.03 pixels.
    EXPECT_EQ(alphaAt(picture.get(), 30, 30), 255);
    EXPECT_GT(alphaAt(picture.get(), 31, 10), 0);
    EXPECT_LT(alphaAt(picture.get(), 31, 10), 20);
    // From column 32 on the picture is transparent, so the square is not stretched across the
    // box's width.
    EXPECT_EQ(alphaAt(picture.get(), 32, 10), 0);
    EXPECT_EQ(alphaAt(picture.get(), 40, 10), 0);
    EXPECT_EQ(svg->getImage(48, 32).get(), picture.get());
    EXPECT_NE(svg->getImage(24, 24).get(), picture.get());
}

TEST(AutoScalingImage, PrepareRendersIntoTheCacheOnce) {
    menutest::TemporaryFolder folder;
    const std::string path = folder.write("icon.svg", menutest::filledSvg(10, 20, "#00ff00"));
    peru::P<IAutoScalingImage> svg = createAutoScalingImage(menutest::text(path), true);
    svg->prepare(20, 40);
    peru::P<peru::gui::IImage> first = svg->getImage(20, 40);
    svg->prepare(20, 40);
    EXPECT_EQ(svg->getImage(20, 40).get(), first.get());
}

// A document without shapes has natural size -1,-1 and yields no picture at any size.
TEST(AutoScalingImage, ADocumentWithoutShapesGivesNoPicture) {
    menutest::TemporaryFolder folder;
    const std::string path =
        folder.write("empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    peru::P<IAutoScalingImage> svg = createAutoScalingImage(menutest::text(path), true);
    EXPECT_EQ(svg->getNaturalSize(), (Size{-1, -1}));
    EXPECT_FALSE(svg->getImage(16, 16));
}

// A -1,-1 request means the natural size, 30000x30000, which is above the virtual screen cap; the
// 5000-wide request assumes a test display narrower than that.
TEST(AutoScalingImage, RendersLargerThanTheScreenAreRefused) {
    menutest::TemporaryFolder folder;
    const std::string path = folder.write("huge.svg", menutest::filledSvg(30000, 30000, "#0000ff"));
    peru::P<IAutoScalingImage> svg = createAutoScalingImage(menutest::text(path), true);
    EXPECT_EQ(svg->getNaturalSize(), (Size{30000, 30000}));
    EXPECT_FALSE(svg->getImage(-1, -1));
    EXPECT_FALSE(svg->getImage(5000, 10));
    EXPECT_TRUE(svg->getImage(1024, 768));
}

// A PNG with caching off comes back at its own 12x8, whatever size is asked for.
TEST(AutoScalingImage, ARasterFileIsGivenAtItsOwnSize) {
    menutest::TemporaryFolder folder;
    const std::string path = menutest::writePng(folder, "icon.png", 12, 8, 1, 0, 0);
    peru::P<IAutoScalingImage> png = createAutoScalingImage(menutest::text(path), false);
    peru::P<peru::gui::IImage> picture = png->getImage(50, 50);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize().width, 12);
    EXPECT_EQ(png->getNaturalSize(), (Size{12, 8}));
}
