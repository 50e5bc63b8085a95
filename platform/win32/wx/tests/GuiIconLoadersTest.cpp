// The wx icon loaders: icon files (PNG, ICO with several sizes) read into
// RGBA images with their pixels, unreadable files giving null, and themed
// icons by freedesktop name from the desktop icon theme.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "win32/wx/test/guiTestEnvironment.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/win32/iconHandles.h"
#include "wxIconLoaders.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/image.h>

namespace win32::wx::test {
namespace {

// Fixture that gives each test a fresh temporary folder made with mkdtemp and removes it in
// TearDown, so files written by one test never reach another.
class GuiIconLoaders : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        std::string pattern = (std::filesystem::temp_directory_path() / "wxicons.XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why the string's own buffer is passed and
        // the same string then becomes the folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The folder stays empty when SetUp stopped before mkdtemp, for instance when no display
        // is at hand, and then nothing is removed.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::string pathOf(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

// Reads one pixel as a 32-bit word: rows lie getStride() bytes apart, and pixels lie four bytes
// apart within a row.
uint32_t pixelAt(const peru::gui::IRGBAImage& image, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(image.getPixels()) + y * image.getStride();
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// ICO files hold fewer colour bits: the channel at the shift is near full
// and the other two near zero.
bool isMostly(uint32_t pixel, int shift) {
    // channel takes the values 0, 8 and 16, so the low three bytes are tested and the top byte,
    // the alpha, is ignored; the channel at the shift must be at least 0xE0 and the other two at
    // most 0x20.
    for (int channel = 0; channel <= 16; channel += 8) {
        uint32_t value = (pixel >> channel) & 0xFF;
        if (channel == shift ? value < 0xE0 : value > 0x20) return false;
    }
    return true;
}

TEST_F(GuiIconLoaders, APngFileKeepsItsPixelsAndAlpha) {
    wxImage image(2, 1);
    image.SetRGB(0, 0, 10, 20, 30);
    image.SetRGB(1, 0, 200, 100, 50);
    image.SetAlpha();
    image.SetAlpha(0, 0, 255);
    image.SetAlpha(1, 0, 64);
    ASSERT_TRUE(image.SaveFile(pathOf("icon.png"), wxBITMAP_TYPE_PNG));

    peru::P<peru::gui::IRGBAImage> read = peru::win32::getIconFileLoader()(pathOf("icon.png"), 2, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getSize().width, 2);
    // Alpha sits in the top byte with red, green and blue below it: alpha 255, red 10 (0x0A),
    // green 20 (0x14) and blue 30 (0x1E) give 0xFF0A141E, and the second pixel's alpha of 64 gives
    // 0x40 on top.
    EXPECT_EQ(pixelAt(*read, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(pixelAt(*read, 1, 0), 0x40C86432u);
    // Because the second pixel has alpha 64, the image must not report itself opaque.
    EXPECT_FALSE(read->isOpaque());
}

TEST_F(GuiIconLoaders, AnIcoFileGivesTheSizeNearestToTheWish) {
    wxImage small(16, 16);
    small.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
    wxImage large(32, 32);
    large.SetRGB(wxRect(0, 0, 32, 32), 0, 0, 255);
    ASSERT_TRUE(small.SaveFile(pathOf("small.ico"), wxBITMAP_TYPE_ICO));
    ASSERT_TRUE(large.SaveFile(pathOf("large.ico"), wxBITMAP_TYPE_ICO));
    peru::P<peru::gui::IRGBAImage> red = loadIconFile(pathOf("small.ico"), 16, 16);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getSize().width, 16);
    // In that word layout red is at shift 16 and blue at shift 0; on failure the pixel is printed
    // in hex.
    EXPECT_TRUE(isMostly(pixelAt(*red, 3, 3), 16)) << std::hex << pixelAt(*red, 3, 3);
    peru::P<peru::gui::IRGBAImage> blue = loadIconFile(pathOf("large.ico"), 32, 32);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getSize().width, 32);
    EXPECT_TRUE(isMostly(pixelAt(*blue, 3, 3), 0)) << std::hex << pixelAt(*blue, 3, 3);
}

TEST_F(GuiIconLoaders, UnreadableFilesGiveNull) {
    // A text file and a zero-length file, plus a name that is never written, cover unparsable,
    // empty and missing input.
    std::ofstream(pathOf("garbage.ico")) << "not an icon at all";
    std::ofstream(pathOf("empty.png"));
    for (const char* name : {"garbage.ico", "empty.png", "missing.png"}) {
        EXPECT_EQ(loadIconFile(pathOf(name), 16, 16), nullptr) << name;
    }
}

TEST_F(GuiIconLoaders, ThemedIconsComeFromTheIconThemeAtTheWishedSize) {
    peru::win32::ThemeIconLoader loader = peru::win32::getThemeIconLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader({"no-such-icon-name-anywhere"}, 32, 32), nullptr);
    peru::P<peru::gui::IRGBAImage> folderIcon = loader({"no-such-icon-name-anywhere", "folder"}, 32, 32);
    // The second name is tried after the first one fails; when no installed theme has that icon,
    // the size checks are skipped instead of failed.
    if (!folderIcon) GTEST_SKIP() << "no icon theme with a folder icon";
    EXPECT_EQ(folderIcon->getSize().width, 32);
    EXPECT_EQ(folderIcon->getSize().height, 32);
}

} // namespace
} // namespace win32::wx::test
