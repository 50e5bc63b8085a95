// The horizontal menu's elements rendered into DIBs from a small test skin
// (SVG and PNG pictures and fonts made by the test) against golden pictures:
// a tile in its edge states and during a rotation, a sub-menu entry with its
// favourite toggle, the navigation buttons and the description panel in the
// middle of a cross-fade.

#include "goldenImage.h"
#include "menuFixture.h"

#include "diravazozo5/CAutoScalingImageSet.h"
#include "diravazozo5/CFontInfo.h"
#include "diravazozo5/drawingFunctions.h"
#include "diravazozo5/hmenu/CDescriptionControl.h"
#include "peru/gui/win32/CDIBDraw.h"

namespace diravazozo5::hmenu::test {
namespace {

// Glyph edges that may differ between font renderers; the fonts are pinned,
// so in practice none do.
constexpr int TEXT_PIXELS = 40;

// Golden files are DIRAVAZOZO5_GOLDEN_DIR/hmenu/tests/golden/<name>.png. textPixels is handed to
// the comparison as the allowance for glyph edges, and cases without text pass 0.
void expectMatchesGolden(peru::gui::win32::CDIBDraw* draw, const std::string& name, int textPixels) {
    menutest::expectMatchesGolden(draw->getImage(), std::string(DIRAVAZOZO5_GOLDEN_DIR) + "/hmenu/tests/golden/" +
                                                        name + ".png",
                                  textPixels);
}

// Lifts the base's constructors and paint into this class's public section, so the test can
// construct the panel and paint it into a DIB directly.
class PaintableDescription : public CDescriptionControl {
public:
    using CDescriptionControl::CDescriptionControl;
    using CDescriptionControl::paint;
};

class ElementPixels : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // All nine font rows get a size 13 font in 0x101010, except row 7, the index
        // settingIndexes.h names FONT_DESCRIPTION_TITLE. That row gets size 16, the flag argument
        // set, and colour 0x202080.
        makeMenu(0, 1);
        for (int row = 0; row < 9; ++row) {
            const uint32_t colour = row == 7 ? 0x202080u : 0x101010u;
            peru::P<IFontInfo> font(new CFontInfo(peru::String("DejaVu Sans"), peru::String("Liberation Sans"),
                                                  row == 7 ? 16 : 13, 1.0, row == 7, colour, 1.0),
                                    peru::adoptRef);
            menu->setFonts(row, font, nullptr, nullptr, nullptr);
        }
        // Rows 3 and 6 are the indexes settingIndexes.h names SIZE_ENTRY_TOGGLE and SIZE_NAV_ICON,
        // set here to 20 x 20 and 12 x 12.
        menu->setSize(3, Size{20, 20});
        menu->setSize(6, Size{12, 12});
    }

    // One solid 24 x 24 SVG per given fill, written into the skin folder as the name plus the slot
    // index. The order is normal, hover, selected, a slot that is always null here, then disabled.
    // Fills left null leave that path empty.
    peru::P<IMainMenuImage> svgSet(const std::string& name, const char* normal, const char* hover = nullptr,
                                   const char* selected = nullptr, const char* disabled = nullptr) {
        peru::String paths[CAutoScalingImageSet::COUNT];
        const char* fills[] = {normal, hover, selected, nullptr, disabled};
        for (int i = 0; i < CAutoScalingImageSet::COUNT; ++i) {
            if (!fills[i]) continue;
            const std::string file = name + std::to_string(i) + ".svg";
            paths[i] = menutest::text(skin.write(file, menutest::filledSvg(24, 24, fills[i])));
        }
        return peru::P<IMainMenuImage>(new CAutoScalingImageSet(paths), peru::adoptRef);
    }
    // A single-colour 16 x 16 PNG, loaded and wrapped as the only picture of a CFixedSizeImages;
    // the other four pictures are null.
    peru::P<IMainMenuImage> pngSet(const std::string& name, double red, double green, double blue) {
        peru::P<peru::gui::IImage> picture =
            loadImage(menutest::text(menutest::writePng(skin, name + ".png", 16, 16, red, green, blue)));
        return peru::P<IMainMenuImage>(new CFixedSizeImages(picture, nullptr, nullptr, nullptr, nullptr),
                                       peru::adoptRef);
    }
    // Each case starts from a surface filled with 0xC0C0C0, so pixels the element leaves alone
    // show that grey in the golden picture.
    static peru::P<peru::gui::win32::CDIBDraw> surface(int width, int height) {
        peru::P<peru::gui::win32::CDIBDraw> draw(
            new peru::gui::win32::CDIBDraw(peru::gui::CSize(width, height), 1), peru::adoptRef);
        draw->setColor(0xC0C0C0);
        draw->fillRect(peru::gui::CRect(0, 0, width, height));
        return draw;
    }

    // Folder the generated SVG and PNG files are written to.
    menutest::TemporaryFolder skin;
};

TEST_F(ElementPixels, ATileInItsEdgeStatesAndHalfWayThroughARotation) {
    peru::P<CMainMenuItem> tile(
        new CMainMenuItem(menu, nullptr, peru::String("Data disc"), peru::String(""),
                          svgSet("tile", "#3060c0", "#30c060", "#e08020"), svgSet("left", "#606060"),
                          pngSet("overlay", 1.0, 0.0, 0.0), svgSet("right", "#303030"), svgSet("roverlay", "#c0c000"),
                          101),
        peru::adoptRef);
    const peru::gui::CRect clip(0, 0, 140, 140);
    // The tile rectangle sits 10 pixels inside the 140 x 140 clip on every side but the right and
    // bottom, which get 11.
    const peru::gui::CRect tileRect(10, 10, 119, 119);
    struct Case {
        int state;
        double t;
        const char* name;
    };
    // Each case paints a fresh surface with its state number and t passed straight to paint, and
    // is compared against the golden picture of the same name.
    for (const Case c : {Case{0, 0.0, "tile_plain"}, Case{1, 0.0, "tile_left_edge"}, Case{2, 0.0, "tile_right_edge"},
                         Case{5, 0.9, "tile_entering_left_edge"}, Case{11, 0.25, "tile_crossing_to_left_edge"}}) {
        peru::P<peru::gui::win32::CDIBDraw> draw = surface(140, 140);
        tile->paint(draw, clip, tileRect, c.t, c.state);
        expectMatchesGolden(draw, c.name, TEXT_PIXELS);
    }
    peru::P<peru::gui::win32::CDIBDraw> outside = surface(140, 140);
    // At x = -120 the tile ends at -120 + 119 = -1, wholly left of the clip, so its golden picture
    // has no text and allows no differing pixels.
    tile->paint(outside, clip, peru::gui::CRect(-120, 10, 119, 119), 0.0, 0);
    expectMatchesGolden(outside, "tile_left_of_the_strip", 0);
}

TEST_F(ElementPixels, ASubMenuEntryWithItsFavouriteToggle) {
    peru::P<CSubMenuItem> entry(new CSubMenuItem(menu, peru::String("Copy a disc"), peru::String(""),
                                                 svgSet("icon", "#c03030"),
                                                 svgSet("toggle", "#a0a0a0", "#ff00ff", "#ffd700"),
                                                 pngSet("entrybg", 0.6, 0.6, 0.7), 0, 500, peru::String("")),
                                peru::adoptRef);
    // The entry fills the whole 300 x 60 surface it is painted into.
    entry->setRect(0, 0, 300, 60);
    struct Case {
        bool favourite;
        int hoverX;
        const char* name;
    };
    for (const Case c : {Case{false, -1, "entry_plain"}, Case{true, -1, "entry_favourite"},
                         Case{true, 290, "entry_toggle_hot"}}) {
        entry->setFavorite(c.favourite);
        // The same entry is reused across cases, so setHot(false) runs first each time. Only the
        // last case then hovers at (290, 30), 10 pixels from the right edge.
        entry->setHot(false);
        if (c.hoverX >= 0) entry->updateHover(true, c.hoverX, 30);
        peru::P<peru::gui::win32::CDIBDraw> draw = surface(300, 60);
        entry->paint(draw);
        expectMatchesGolden(draw, c.name, TEXT_PIXELS);
    }
}

TEST_F(ElementPixels, NavigationButtonsEnabledAndDisabled) {
    peru::P<CNavigationItem> button(new CNavigationItem(menu, svgSet("navbg", "#4080ff", nullptr, nullptr, "#808080"),
                                                        svgSet("arrow", "#ffffff", nullptr, nullptr, "#b0b0b0"), 8, 6),
                                    peru::adoptRef);
    // The button fills the 200 x 24 surface. The disabled case relies on the fills given in each
    // set's last slot.
    button->setRect(0, 0, 200, 24);
    for (const bool enabled : {true, false}) {
        peru::P<peru::gui::win32::CDIBDraw> draw = surface(200, 24);
        button->paintButton(draw, enabled);
        expectMatchesGolden(draw, enabled ? "navigation_enabled" : "navigation_disabled", 0);
    }
}

TEST_F(ElementPixels, TheDescriptionPanelInTheMiddleOfItsCrossFade) {
    peru::P<PaintableDescription> description(
        new PaintableDescription(menu, menu, parent, nullptr, 2000, WS_CHILD), peru::adoptRef);
    description->place(0, 0, 300, 160);
    peru::P<CMainMenuItem> first(new CMainMenuItem(menu, nullptr, peru::String("Audio CD"),
                                                   peru::String("Burns music for every player."), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, 1),
                                 peru::adoptRef);
    peru::P<CMainMenuItem> second(new CMainMenuItem(menu, nullptr, peru::String("Backup"),
                                                    peru::String("Keeps your files safe on discs."), nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, 2),
                                  peru::adoptRef);
    // advance(600) runs longer than the 500 fade duration checked below, so the first item has
    // settled before the second is shown.
    description->showItem(first);
    advance(600);
    peru::P<peru::gui::win32::CDIBDraw> settled = surface(300, 160);
    description->paint(nullptr, settled);
    ASSERT_FALSE(description->isFading());
    description->showItem(second);
    EXPECT_EQ(description->getFadeDuration(), 500);
    struct Case {
        ULONGLONG step;
        const char* name;
    };
    // The steps add up: 125 of 500 is a quarter of the fade, and 125 + 250 = 375 is three
    // quarters, one sample in each half.
    for (const Case c : {Case{125, "description_first_half"}, Case{250, "description_second_half"}}) {
        clock.advance(c.step);
        peru::P<peru::gui::win32::CDIBDraw> draw = surface(300, 160);
        description->paint(nullptr, draw);
        expectMatchesGolden(draw, c.name, TEXT_PIXELS);
    }
    EXPECT_TRUE(description->isFading());
    // At 375 the fade is still running, and getTitle still gives the first item's title.
    EXPECT_EQ(description->getTitle(), peru::String("Audio CD"));
    // Another 200 brings the total to 575, past 500. After the next paint the fade is over and the
    // title is the second item's.
    clock.advance(200);
    peru::P<peru::gui::win32::CDIBDraw> done = surface(300, 160);
    description->paint(nullptr, done);
    EXPECT_FALSE(description->isFading());
    EXPECT_EQ(description->getTitle(), peru::String("Backup"));
}

} // namespace
} // namespace diravazozo5::hmenu::test
