// The vertical menu's elements rendered headless into DIBs from the test
// skin and compared with golden pictures: plain entries in their states,
// category headers, a main entry with its badge, and the panel during its
// slide.

#include "diravazozo5/drawingFunctions.h"
#include "peru/gui/win32/CDIBDraw.h"
#include "verticalMenuTestSupport.h"

using namespace diravazozo5;
using menutest::VerticalMenuFixture;

namespace {

// Base tolerance for the golden comparisons; the three-row state picture passes three times it and
// the other pictures twice.
constexpr int TEXT_TOLERANCE = 60;

// Fills the whole DIB first, so every pixel an element leaves unpainted keeps this colour; the
// hover and separator checks read exactly those pixels.
peru::P<peru::gui::win32::CDIBDraw> canvas(int width, int height, uint32_t colour) {
    peru::P<peru::gui::win32::CDIBDraw> dib = peru::gui::win32::createDibDrawing(width, height);
    dib->setColor(colour);
    dib->fillRect(peru::CRect(0, 0, width, height));
    return dib;
}

// A 400 x 300 master picture: vertical stripes in two shades.
peru::P<peru::gui::IImage> masterPicture(menutest::TemporaryFolder& folder) {
    const std::string path = folder.pathOf("master.png");
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0.85, 0.9, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.75, 0.82, 0.9);
    // Stripes start at x = 0, 20, …, 380, each 10 wide, so the two shades alternate in 10-pixel
    // bands across the 400-pixel width.
    for (int x = 0; x < 400; x += 20) cairo_rectangle(cr, x, 0, 10, 300);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    return loadImage(menutest::text(path));
}

}  // namespace

// One entry is painted three times into stacked rows by moving its rect down one height each time:
// normal, hot, then disabled.
TEST_F(VerticalMenuFixture, PlainEntriesInTheirStates) {
    makeMenu(0);
    menu->setBackground(skin.background.get());
    peru::P<IMenuItemBase> entry = menu->addItem(u"Copy disc", u"One to one", u"", skin.pngIcon.get(),
                                                 skin.arrow.get(), skin.background.get(), 1, u"");
    const int width = 220;
    const int height = entry->measureHeight(width, nullptr);
    ASSERT_GT(height, 24);
    auto dib = canvas(width, 3 * height, 0xFAFAFA);
    entry->setRect(0, 0, width, height);
    entry->paint(dib.get());
    entry->setHot(true);
    entry->setRect(0, height, width, height);
    entry->paint(dib.get());
    // Hot is cleared before disabling, so the third row shows the disabled state alone.
    entry->setHot(false);
    entry->setDisabled(true);
    entry->setRect(0, 2 * height, width, height);
    entry->paint(dib.get());
    menutest::expectMatchesGolden(dib->getImage().get(), menutest::goldenPath("plain_entry_states"),
                                  3 * TEXT_TOLERANCE);
}

// No background picture is set on the menu, and the entry has no icon or arrow. The centre pixel
// of the 30 x 20 rect must equal RGB(210, 225, 250), the second colour makeMenu passes, written as
// 0xD2E1FA.
TEST_F(VerticalMenuFixture, AHotEntryWithoutBackgroundPicturesUsesTheHoverColour) {
    makeMenu(0);
    peru::P<IMenuItemBase> entry =
        menu->addItem(u"", u"", u"", nullptr, nullptr, skin.background.get(), 1, u"");
    entry->setRect(0, 0, 30, 20);
    entry->setHot(true);
    auto dib = canvas(30, 20, 0xFFFFFF);
    entry->paint(dib.get());
    const menutest::Pixels pixels = menutest::pixelsOf(dib->getImage().get());
    EXPECT_EQ(pixels.at(15, 10), 0xD2E1FAu);
}

TEST_F(VerticalMenuFixture, CategoryHeadersWithAndWithoutTitle) {
    makeMenu(0);
    peru::P<ICategoryMenuItem> titled = menu->addCategory(u"Audio", skin.separator.get(), nullptr, 0, u"");
    peru::P<ICategoryMenuItem> separator = menu->addCategory(u"", skin.separator.get(), nullptr, 0, u"");
    peru::P<ICategoryMenuItem> plain = menu->addCategory(u"Video", nullptr, nullptr, 0, u"");
    const int width = 200;
    const int h1 = titled->measureHeight(width, nullptr);
    const int h2 = separator->measureHeight(width, nullptr);
    const int h3 = plain->measureHeight(width, nullptr);
    EXPECT_EQ(h2, 6 + 4);
    auto dib = canvas(width, h1 + h2 + h3, 0xFFFFFF);
    titled->setRect(0, 0, width, h1);
    separator->setRect(0, h1, width, h2);
    plain->setRect(0, h1 + h2, width, h3);
    titled->paint(dib.get());
    separator->paint(dib.get());
    plain->paint(dib.get());
    menutest::expectMatchesGolden(dib->getImage().get(), menutest::goldenPath("category_headers"),
                                  2 * TEXT_TOLERANCE);
    // A separator is one picture across the width less both left margins.
    const menutest::Pixels pixels = menutest::pixelsOf(dib->getImage().get());
    // Row h1 + 5 crosses the 10-pixel separator row. Columns 0–1 and width-2 to width-1 stay
    // white, while columns 2 and width-3 are painted, so with width 200 the picture covers x = 2
    // to 197.
    EXPECT_EQ(pixels.at(1, h1 + 5), 0xFFFFFFu);
    EXPECT_NE(pixels.at(2, h1 + 5), 0xFFFFFFu);
    EXPECT_NE(pixels.at(width - 3, h1 + 5), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(width - 2, h1 + 5), 0xFFFFFFu);
}

TEST_F(VerticalMenuFixture, AMainEntryWithItsBadge) {
    makeMenu(0);
    peru::P<IMainMenuItem> main = menu->addMainItem(0, u"Backup", u"", u"", nullptr, skin.svgIcon.get(),
                                                    skin.arrow.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 1,
                                                    u"");
    peru::P<IMenuItemBase> inner = main->getSubMenu()->addItem(u"Due", u"", u"", nullptr, nullptr, nullptr, 2, u"");
    // The count is put on an entry of the main entry's sub-menu, while the badge picture is set on
    // the main entry itself.
    inner->setHighlightCount(12);
    main->setHighlightImage(skin.badge.get());
    const int width = 200;
    const int height = main->measureHeight(width, nullptr);
    auto dib = canvas(width, height, 0xF0F0F0);
    main->setRect(0, 0, width, height);
    main->paint(dib.get());
    menutest::expectMatchesGolden(dib->getImage().get(), menutest::goldenPath("main_entry_badge"),
                                  2 * TEXT_TOLERANCE);
}

TEST_F(VerticalMenuFixture, ThePanelDuringItsSlide) {
    auto* vertical = makeMenu(0);
    menutest::TemporaryFolder folder;
    menu->createMasterBackground(masterPicture(folder).get(), frame);
    peru::P<IMainMenuItem> main = menu->addMainItem(0, u"Data", u"", u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, 1, u"");
    peru::P<ISubMenu> panel = main->getSubMenu();
    panel->setBackground(skin.background.get());
    panel->addItem(u"New disc", u"", u"", skin.svgIcon.get(), nullptr, nullptr, 2, u"");
    panel->addItem(u"Open project", u"", u"", skin.pngIcon.get(), nullptr, nullptr, 3, u"");
    panel->arrange(0, 0, 0, 0, 160);
    menu->setBounds(10, 10, 120, 200);
    menu->show();
    vertical->setExpandedItem(dynamic_cast<vmenu::IVerticalMainMenuItem*>(main.get()));
    auto* window = dynamic_cast<vmenu::CSubMenu*>(panel.get());
    // The slide must have started from setExpandedItem alone, before the clock moves.
    ASSERT_TRUE(window->isSliding());
    RECT rect{};
    panel->getWindowRect(rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const struct {
        int elapsed;
        const char* golden;
    } frames[] = {{0, "panel_slide_0"}, {175, "panel_slide_175"}, {350, "panel_slide_350"}, {701, "panel_slide_end"}};
    int elapsed = 0;
    for (const auto& shot : frames) {
        // The clock advances by the difference from the previous shot: 0, 175, 175, then 351,
        // reaching 701 in total.
        clock.advance(shot.elapsed - elapsed);
        elapsed = shot.elapsed;
        // Starts from a black canvas, so anything the panel leaves unpainted shows black in the
        // goldens.
        auto dib = canvas(width, height, 0);
        window->paint(dib->getDC(), dib.get());
        menutest::expectMatchesGolden(dib->getImage().get(), menutest::goldenPath(shot.golden), 2 * TEXT_TOLERANCE);
    }
    // After the last frame at 701, the slide must be finished.
    EXPECT_FALSE(window->isSliding());
}
