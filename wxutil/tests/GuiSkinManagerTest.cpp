/*
 * Checks CSkinManager, which loads bitmaps by file name from a skin folder and caches them by name
 * and size. An ISkinSource may supply its own file in place of a folder file. Each test gets a
 * fresh temporary folder as the skin folder and writes solid red PNGs whose red value tells which
 * file was loaded. Returned pointers are compared to detect cache hits. Changing the folder keeps
 * cached bitmaps, whereas setting a skin source empties the cache.
 */
#include <gtest/gtest.h>

#include <string>

#include <wx/image.h>

#include "peru/createObject.h"
#include "tempFolderTestSupport.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/CSkinManager.h"
#include "wxutil/stringConversion.h"

namespace wxutil {
namespace {

// A skin that has its own file for one resource of one module.
class CFakeSkin : public peru::CObject, public ISkinSource {
public:
    CFakeSkin(std::string module, std::string name, std::string path)
        : m_module(std::move(module)), m_name(std::move(name)), m_path(std::move(path)) {}
    // Answers only the exact module and file name it was built with. Every other request gets
    // nullptr.
    peru::P<peru::IURI> getModuleResource(const peru::String& module, const peru::String& fileName) override {
        if (toWxString(module) != wxString::FromUTF8(m_module) || toWxString(fileName) != wxString::FromUTF8(m_name))
            return nullptr;
        return peru::test::fileURI(m_path);
    }

private:
    std::string m_module;
    std::string m_name;
    std::string m_path;
};

class GuiSkinManager : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        manager = peru::createObject<CSkinManager>(__FILE__, __LINE__);
        manager->setSkinFolder(wxString::FromUTF8(folder.path().string()));
    }
    // Fills the picture with one red value so redOf can tell files apart. A failing save ends only
    // this helper, not the calling test.
    void writePicture(const std::string& path, int width, int height, unsigned char red) {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), red, 0, 0);
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    }
    // Reads only the first pixel, which stands for the whole uniform picture. bitmap must not be
    // null.
    static unsigned char redOf(const wxBitmap* bitmap) { return bitmap->ConvertToImage().GetRed(0, 0); }

    peru::test::TempFolder folder;
    peru::P<CSkinManager> manager;
};

TEST_F(GuiSkinManager, CachesBitmapsPerNameAndSize) {
    writePicture(folder.file("play.png"), 32, 32, 200);
    wxBitmap* plain = manager->getBitmap("play.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetSize(), wxSize(32, 32));
    EXPECT_EQ(manager->getBitmap("play.png"), plain);
    // A size with zero width counts as no size and returns the plain cached bitmap.
    EXPECT_EQ(manager->getBitmap("play.png", wxSize(0, 16)), plain);
    wxBitmap* small = manager->getBitmap("play.png", wxSize(16, 16));
    ASSERT_TRUE(small);
    EXPECT_NE(small, plain);
    EXPECT_EQ(small->GetSize(), wxSize(16, 16));
    // Each name and size pair is loaded once, so a repeated request returns the same pointer.
    EXPECT_EQ(manager->getBitmap("play.png", wxSize(16, 16)), small);
}

TEST_F(GuiSkinManager, AMissingOrDamagedFileGivesNull) {
    EXPECT_EQ(manager->getBitmap("missing.png"), nullptr);
    peru::test::writeFile(folder.file("broken.png"), "\x89PNG not really");
    // Neither the plain request nor a sized one caches the failure.
    EXPECT_EQ(manager->getBitmap("broken.png"), nullptr);
    EXPECT_EQ(manager->getBitmap("broken.png", wxSize(8, 8)), nullptr);
    // Not cached: a repaired file loads.
    writePicture(folder.file("broken.png"), 4, 4, 10);
    EXPECT_NE(manager->getBitmap("broken.png"), nullptr);
}

TEST_F(GuiSkinManager, TheSkinsFileWinsButOnlyForFilesOfTheFolder) {
    writePicture(folder.file("play.png"), 8, 8, 100);
    writePicture(folder.file("skin-play.png"), 8, 8, 250);
    writePicture(folder.file("skin-only.png"), 8, 8, 250);
    manager->setSkinSource(peru::createObject<CFakeSkin>(__FILE__, __LINE__, "isobrowser", "play.png",
                                                         folder.file("skin-play.png"))
                               .get(),
                           "isobrowser");
    // The skin's file for play.png replaces the folder's, giving red 250 instead of 100.
    EXPECT_EQ(redOf(manager->getBitmap("play.png")), 250);
    manager->setSkinSource(peru::createObject<CFakeSkin>(__FILE__, __LINE__, "isobrowser", "only.png",
                                                         folder.file("skin-only.png"))
                               .get(),
                           "isobrowser");
    // The skin file is used only for names that also exist in the folder, so only.png, which has
    // no folder file, stays null.
    EXPECT_EQ(manager->getBitmap("only.png"), nullptr);
}

TEST_F(GuiSkinManager, TheFolderKeepsTheCacheAndTheSkinEmptiesIt) {
    writePicture(folder.file("play.png"), 8, 8, 100);
    peru::test::TempFolder other;
    writePicture(other.file("play.png"), 8, 8, 50);
    EXPECT_EQ(redOf(manager->getBitmap("play.png")), 100);
    manager->setSkinFolder(wxString::FromUTF8(other.path().string()));
    // Still 100: the bitmap cached from the first folder is returned after the folder changes.
    EXPECT_EQ(redOf(manager->getBitmap("play.png")), 100);
    manager->setSkinSource(nullptr, "isobrowser");
    // Setting a skin source, even a null one, empties the cache, so the picture from the new
    // folder is loaded.
    EXPECT_EQ(redOf(manager->getBitmap("play.png")), 50);
}

// The image handlers serve the whole process and outlive every manager.
TEST_F(GuiSkinManager, HandlersStayAfterTheManagerGoes) {
    // The fixture's manager is released before loading, so the load below works without it.
    manager = nullptr;
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxImage::FindHandler(wxBITMAP_TYPE_ICO));
    writePicture(folder.file("after.png"), 4, 4, 77);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(folder.file("after.png")), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetRed(0, 0), 77);
}

} // namespace
} // namespace wxutil
