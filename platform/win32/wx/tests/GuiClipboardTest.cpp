// The Windows layer's clipboard on a real X clipboard: text (non-ASCII,
// characters beyond 16 bits) both ways between the framework and the
// toolkit, a picture, clearing, and the change signal fed by the desktop.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "win32/wx/test/guiTestEnvironment.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/stringConv.h"
#include "peru/win32/CClipboard.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

namespace win32::wx::test {
namespace {

using peru::P;
using peru::String;
using peru::win32::CClipboard;

// Copies exactly getByteLength bytes of the UTF-8 form, so no terminator is needed.
std::string utf8Of(const String& text) {
    String utf8 = peru::toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()), static_cast<std::size_t>(utf8->getByteLength()));
}

// SetData takes ownership, so callers pass new objects. A failed ASSERT here ends only this
// helper, not the calling test.
void putToolkitData(wxDataObject* data) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

class GuiClipboard : public ::testing::Test {
protected:
    // A fresh CClipboard for each test.
    void SetUp() override {
        REQUIRE_DISPLAY();
        clipboard = peru::createObject<CClipboard>(__FILE__, __LINE__);
    }
    P<CClipboard> clipboard;
};

struct TextCase {
    const char* name;
    const char16_t* text;
    const char* utf8;
};

// Each TextCase runs through both tests below.
class GuiClipboardText : public GuiClipboard, public ::testing::WithParamInterface<TextCase> {};

TEST_P(GuiClipboardText, TextSetByTheFrameworkComesBackAndReachesTheToolkit) {
    const TextCase& c = GetParam();
    clipboard->setText(String(c.text));
    EXPECT_EQ(utf8Of(clipboard->getText()), c.utf8);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    // utf8_str gives UTF-8 whatever width wxString uses inside.
    EXPECT_EQ(std::string(text.GetText().utf8_str().data()), c.utf8);
}

TEST_P(GuiClipboardText, TextSetByTheToolkitIsRead) {
    const TextCase& c = GetParam();
    putToolkitData(new wxTextDataObject(wxString::FromUTF8(c.utf8)));
    EXPECT_EQ(utf8Of(clipboard->getText()), c.utf8);
}

// The name lambda turns each case into a test name suffix such as ".../accents".
INSTANTIATE_TEST_SUITE_P(
    GuiCases, GuiClipboardText,
    ::testing::Values(TextCase{"ascii", u"plain text", "plain text"},
                      TextCase{"accents", u"\u00E9t\u00E9 \u00FC\u00DF", "\xC3\xA9t\xC3\xA9 \xC3\xBC\xC3\x9F"},
                      TextCase{"surrogatePairs", u"a\U0001F600b\U0001D11E",
                               "a\xF0\x9F\x98\x80" "b\xF0\x9D\x84\x9E"},
                      TextCase{"lines", u"one\ntwo", "one\ntwo"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A 3 by 2 picture filled as x = i % 3, y = i / 3. Pixel 3 (17, 34, 51) lands at (0, 1) and must
// read back as 0xFF112233.
TEST_F(GuiClipboard, APictureBecomesAnRGBAImage) {
    wxImage image(3, 2);
    const unsigned char colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                         {17, 34, 51}, {255, 255, 255}, {0, 0, 0}};
    for (int i = 0; i < 6; ++i) image.SetRGB(i % 3, i / 3, colours[i][0], colours[i][1], colours[i][2]);
    putToolkitData(new wxBitmapDataObject(wxBitmap(image)));

    P<peru::gui::CRGBAImage> read = clipboard->getImage();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getSize().width, 3);
    EXPECT_EQ(read->getSize().height, 2);
    // 12 bytes per row: 3 pixels of 4 bytes.
    EXPECT_EQ(read->getStride(), 12);
    for (int i = 0; i < 6; ++i) {
        // Rows are addressed through the stride the image reports.
        const auto* row = static_cast<const uint8_t*>(read->getPixels()) + (i / 3) * read->getStride();
        uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[i % 3];
        // The source has no alpha, so every expected pixel is opaque.
        uint32_t expected = 0xFF000000u | (uint32_t(colours[i][0]) << 16) | (uint32_t(colours[i][1]) << 8) |
                            colours[i][2];
        EXPECT_EQ(pixel, expected) << "pixel " << i;
    }
}

// Text gives no picture and a picture gives no text: each answers null for the other kind.
TEST_F(GuiClipboard, TextIsNoPictureAndAPictureIsNoText) {
    clipboard->setText("words");
    EXPECT_EQ(clipboard->getImage(), nullptr);
    putToolkitData(new wxBitmapDataObject(wxBitmap(wxImage(2, 2))));
    // A null String, not merely an empty one.
    EXPECT_TRUE(clipboard->getText()->isNull());
}

TEST_F(GuiClipboard, ClearLeavesNothing) {
    clipboard->setText("gone");
    clipboard->clear();
    EXPECT_TRUE(clipboard->getText()->isNull());
    EXPECT_EQ(clipboard->getImage(), nullptr);
}

// The signal is driven by desktop events, so the loop is pumped until the count rises rather than
// checked at once. The second step shows that the framework's own writes also emit it.
TEST_F(GuiClipboard, ChangesOfTheDesktopClipboardEmitTheSignal) {
    int changes = 0;
    clipboard->getChangeSignal().connect(nullptr, false, [&changes] { ++changes; });
    putToolkitData(new wxTextDataObject("first"));
    EXPECT_TRUE(pumpUntil([&changes] { return changes >= 1; }));
    int seen = changes;
    clipboard->setText("second");
    EXPECT_TRUE(pumpUntil([&changes, seen] { return changes > seen; }));
}

// getText from another thread gives a null String, and the main thread's view is not affected.
TEST_F(GuiClipboard, OtherThreadsCannotOpenTheClipboard) {
    clipboard->setText("main");
    String fromThread = "unset";
    std::thread reader([this, &fromThread] { fromThread = clipboard->getText(); });
    reader.join();
    EXPECT_TRUE(fromThread->isNull());
    EXPECT_EQ(utf8Of(clipboard->getText()), "main");
}

} // namespace
} // namespace win32::wx::test
