// Font variants: the height rule, re-creation only when the pixel height
// changes, faces with a fallback, and the cap on the pixel height.

#include <gtest/gtest.h>

#include <win32/wingdi.h>

#include "diravazozo5/createNavigationMenu.h"
#include "diravazozo5/drawingFunctions.h"
#include "menuTestSupport.h"
#include "peru/gui/win32/CFont.h"

using namespace diravazozo5;

namespace {

// Assumes the font is a win32 CFont; GetObjectW fills the LOGFONTW from its handle, and a negative
// lfHeight is the character height.
LOGFONTW logFontOf(peru::gui::IFont* font) {
    LOGFONTW description{};
    GetObjectW(dynamic_cast<peru::gui::win32::CFont*>(font)->getHandle(), sizeof description, &description);
    return description;
}

// A stock font is recognised by handle identity with DEFAULT_GUI_FONT.
bool isStockFont(peru::gui::IFont* font) {
    return dynamic_cast<peru::gui::win32::CFont*>(font)->getHandle() == GetStockObject(DEFAULT_GUI_FONT);
}

std::u16string faceOf(peru::gui::IFont* font) { return logFontOf(font).lfFaceName; }

}  // namespace

TEST(FontInfo, SmallHeightsBecomeSixteenAndOpacityIsHeld) {
    peru::P<IFontInfo> font = createFontInfo(peru::String("Tahoma"), peru::String(""), 3, 2.0, false, 5, 1.7);
    EXPECT_EQ(font->getHeight(), 16);
    EXPECT_EQ(font->getOpacity(), 1.0);
    EXPECT_EQ(font->getLineSpacing(), 1.0);
    font->setScale(1.5);
    EXPECT_EQ(-logFontOf(font->getFont().get()).lfHeight, 24);
}

// Each scale change creates a new font, and returning to scale 1.0 does not bring back the first
// one; only repeated calls at an unchanged scale share a font. 16 × 1.25 gives 20.
TEST(FontInfo, ChangingTheScaleAndBackCreatesThreeFonts) {
    peru::P<IFontInfo> font = createFontInfo(peru::String("Tahoma"), peru::String(""), 16, 1.0, false, 0, 1.0);
    peru::P<peru::gui::IFont> first = font->getFont();
    EXPECT_EQ(font->getFont().get(), first.get());
    font->setScale(1.25);
    peru::P<peru::gui::IFont> second = font->getFont();
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(font->getFont().get(), second.get());
    font->setScale(1.0);
    peru::P<peru::gui::IFont> third = font->getFont();
    EXPECT_NE(third.get(), second.get());
    EXPECT_NE(third.get(), first.get());
    EXPECT_EQ(-logFontOf(second.get()).lfHeight, 20);
}

TEST(FontInfo, TheEnlargedFontHasItsOwnCache) {
    peru::P<IFontInfo> font = createFontInfo(peru::String("Tahoma"), peru::String(""), 10, 1.0, true, 0, 1.0);
    peru::P<peru::gui::IFont> plain = font->getFont();
    peru::P<peru::gui::IFont> large = font->getScaledFont(2.0);
    EXPECT_EQ(font->getFont().get(), plain.get());
    EXPECT_EQ(font->getScaledFont(2.0).get(), large.get());
    EXPECT_EQ(-logFontOf(large.get()).lfHeight, 20);
    EXPECT_EQ(logFontOf(large.get()).lfWeight, FW_BOLD);
}

// The chain is the named face, then the fallback face, then the stock font; an empty name goes
// straight to the stock font without trying the fallback.
TEST(FontInfo, FacesFallBackAndEndAtTheStockFont) {
    EXPECT_EQ(faceOf(createFont(peru::String("Tahoma"), peru::String("Arial"), 12, false).get()), u"Tahoma");
    EXPECT_EQ(faceOf(createFont(peru::String("No Such Face"), peru::String("Tahoma"), 12, false).get()), u"Tahoma");
    EXPECT_TRUE(isStockFont(createFont(peru::String("No Such Face"), peru::String("Other"), 12, false).get()));
    EXPECT_TRUE(isStockFont(createFont(peru::String(""), peru::String("Tahoma"), 12, false).get()));
}

// 100000 pixels is above the virtual screen height, and a scale of 1e6 pushes 16 pixels past the
// cap, so both fall back to the stock font.
TEST(FontInfo, AHeightAboveTheScreenGivesTheStockFont) {
    EXPECT_TRUE(isStockFont(createFont(peru::String("Tahoma"), peru::String(""), 100000, false).get()));
    peru::P<IFontInfo> font = createFontInfo(peru::String("Tahoma"), peru::String(""), 16, 1.0, false, 0, 1.0);
    font->setScale(1e6);
    EXPECT_TRUE(isStockFont(font->getFont().get()));
}
