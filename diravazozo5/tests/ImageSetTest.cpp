// Picking a picture out of the image sets by state flags, and raster
// pictures sized for the screen's dots per inch.

#include <gtest/gtest.h>

#include "diravazozo5/createNavigationMenu.h"
#include "diravazozo5/drawingFunctions.h"
#include "menuTestSupport.h"

using namespace diravazozo5;

// With only the normal picture set, all 16 combinations of the four flags return it, and the set's
// size is that picture's 8x6.
TEST(ImageSet, FixedImagesWithOnlyANormalPictureAlwaysGiveIt) {
    menutest::TemporaryFolder folder;
    peru::P<peru::gui::IImage> normal = loadImage(menutest::text(menutest::writePng(folder, "n.png", 8, 6, 1, 0, 0)));
    ASSERT_TRUE(normal);
    peru::P<IMainMenuImage> set = createFixedSizeImages(normal.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(set->getWidth(), 8);
    EXPECT_EQ(set->getHeight(), 6);
    for (int flags = 0; flags < 16; ++flags) {
        EXPECT_EQ(set->getImage(100, 3, flags & 1, flags & 2, flags & 4, flags & 8).get(), normal.get()) << flags;
    }
}

// Empty and nonexistent paths load as null, so the set has width 0 and returns no picture.
TEST(ImageSet, FixedImagesFromMissingPathsHaveNoPictures) {
    peru::P<IMainMenuImage> set = createFixedSizeImagesFromPaths(peru::String(""), peru::String("/no/such.png"),
                                                                 peru::String(""), peru::String(""), peru::String(""));
    EXPECT_EQ(set->getWidth(), 0);
    EXPECT_FALSE(set->getImage(1, 1, false, true, false, false));
}

// The third path holds the disabled picture: the first flag selects it and wins over the second
// flag, and the second flag alone, with no second picture, falls back to normal.
TEST(ImageSet, DpiAwareImagesPreferTheDisabledPictures) {
    menutest::TemporaryFolder folder;
    const std::string image0 = menutest::writePng(folder, "0.png", 16, 16, 1, 0, 0);
    const std::string image2 = menutest::writePng(folder, "2.png", 16, 16, 0, 1, 0);
    peru::P<IMainMenuImage> set =
        createDpiAwareImages(menutest::text(image0), peru::String(""), menutest::text(image2), peru::String(""),
                             peru::String(""), peru::String(""), 16, 16, false, false);
    peru::P<peru::gui::IImage> normal = set->getImage(-1, -1, false, false, false, false);
    peru::P<peru::gui::IImage> disabled = set->getImage(-1, -1, true, false, false, false);
    ASSERT_TRUE(normal);
    ASSERT_TRUE(disabled);
    EXPECT_NE(normal.get(), disabled.get());
    EXPECT_EQ(set->getImage(-1, -1, true, true, false, false).get(), disabled.get());
    EXPECT_EQ(set->getImage(-1, -1, false, true, false, false).get(), normal.get());
    EXPECT_EQ(set->getWidth(), 16);
}

// The set reports width 0 until setImageSize is called; each state renders its own picture, and
// the same request again returns the cached one.
TEST(ImageSet, AutoScalingSetsRenderTheChosenState) {
    menutest::TemporaryFolder folder;
    const std::string normal = folder.write("n.svg", menutest::filledSvg(10, 10, "#ff0000"));
    const std::string hover = folder.write("h.svg", menutest::filledSvg(10, 10, "#00ff00"));
    peru::P<IMainMenuImage> set = createAutoScalingImageSet(menutest::text(normal), menutest::text(hover),
                                                            peru::String(""), peru::String(""), peru::String(""));
    EXPECT_EQ(set->getWidth(), 0);
    set->setImageSize(Size{20, 20});
    peru::P<peru::gui::IImage> plain = set->getImage(20, 20, false, false, false, false);
    peru::P<peru::gui::IImage> hovered = set->getImage(20, 20, true, true, false, false);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(hovered);
    EXPECT_NE(plain.get(), hovered.get());
    EXPECT_EQ(set->getImage(20, 20, false, false, false, false).get(), plain.get());
}

// A missing SVG file gives a null picture rather than an exception.
TEST(ImageSet, AnUnreadableFileGivesNoPictureInsteadOfAnError) {
    peru::P<IMainMenuImage> set = createAutoScalingImageSet(peru::String("/no/such/file.svg"), peru::String(""),
                                                            peru::String(""), peru::String(""), peru::String(""));
    EXPECT_FALSE(set->getImage(10, 10, false, false, false, false));
}
