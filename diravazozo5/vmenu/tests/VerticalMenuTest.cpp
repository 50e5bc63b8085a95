// The vertical menu's behaviour with input injected through the window
// system's hit testing and the stepped clock: measuring, opening and closing
// panels, activation, command flags and the panel's slide.

#include <cmath>

#include "diravazozo5/statistics.h"
#include "verticalMenuTestSupport.h"

using namespace diravazozo5;
using menutest::VerticalMenuFixture;

namespace {

// The column's bounds; centreOf adds their left and top to entry rectangles, which are relative to
// the column.
constexpr RECT MENU_AREA{10, 10, 160, 400};

// A header whose only content is a picture of the height: it measures the
// height plus twice the top margin of row 6 (2).
peru::P<IMainMenuImage> bar(menutest::TemporaryFolder& folder, const char* name, int height) {
    return createFixedSizeImagesFromPaths(menutest::text(menutest::writePng(folder, name, 4, height, 0, 0, 0)),
                                          peru::String(""), peru::String(""), peru::String(""), peru::String(""));
}

}  // namespace

// By the header helper's rule the two entries measure 30 and 40, so 12 of the 82 come from margins
// and spacing. The hidden third header still adds 4.
TEST_F(VerticalMenuFixture, MeasureAddsMarginsAndSpacingBetweenEntries) {
    makeMenu(0);
    menutest::TemporaryFolder folder;
    menu->addCategory(u"", bar(folder, "a.png", 26).get(), nullptr, 1, u"");
    menu->addCategory(u"", bar(folder, "b.png", 36).get(), nullptr, 2, u"");
    EXPECT_EQ(menu->measureHeight(200, nullptr), 82);
    peru::P<ICategoryMenuItem> hidden = menu->addCategory(u"", bar(folder, "c.png", 10).get(), nullptr, 3, u"");
    hidden->setVisible(false);
    EXPECT_EQ(menu->measureHeight(200, nullptr), 86);
}

// Builds a column with one main entry whose panel holds one entry, then a header and two plain
// entries, and shows it at MENU_AREA. Pumping messages lets the windows exist before any cursor
// move.
class PanelBehaviour : public VerticalMenuFixture {
protected:
    void SetUp() override {
        VerticalMenuFixture::SetUp();
        vertical = makeMenu(0);
        main = menu->addMainItem(0, u"Data disc", u"Files and folders", u"", nullptr, skin.pngIcon.get(),
                                 skin.arrow.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 100, u"data");
        menu->addCategory(u"Other", nullptr, nullptr, 0, u"");
        plainA = menu->addItem(u"Copy disc", u"", u"", skin.svgIcon.get(), nullptr, nullptr, 200, u"copy");
        plainB = menu->addItem(u"Erase disc", u"", u"", nullptr, nullptr, nullptr, 201, u"");
        panel = main->getSubMenu();
        panel->addItem(u"New disc", u"Start a new data disc", u"", skin.svgIcon.get(), nullptr, nullptr, 101,
                       u"newdata");
        // This sets the 200-pixel panel width that the opening test checks.
        panel->arrange(0, 0, 0, 0, 200);
        menu->setBounds(MENU_AREA.left, MENU_AREA.top, MENU_AREA.right - MENU_AREA.left,
                        MENU_AREA.bottom - MENU_AREA.top);
        menu->show();
        menutest::pumpMessages();
    }
    POINT centreOf(IMenuItemBase* item) {
        const peru::CRect rect = item->getRect();
        return POINT{MENU_AREA.left + rect.x + rect.width / 2, MENU_AREA.top + rect.y + rect.height / 2};
    }
    // Here, open and closed mean whether the panel's window is visible.
    bool panelShown() { return dynamic_cast<CWindow*>(panel.get())->isWindowVisible(); }
    RECT panelRect() {
        RECT rect{};
        panel->getWindowRect(rect);
        return rect;
    }

    vmenu::CVerticalMainMenu* vertical = nullptr;
    peru::P<IMainMenuItem> main;
    peru::P<IMenuItemBase> plainA;
    peru::P<IMenuItemBase> plainB;
    peru::P<ISubMenu> panel;
};

// The panel overlaps the column by one pixel and sits 4 above its entry. A second showSubMenu on
// an open panel reports false.
TEST_F(PanelBehaviour, HoveringAMainEntryOpensItsPanelBesideTheColumn) {
    EXPECT_FALSE(panelShown());
    const POINT entry = centreOf(main.get());
    moveTo(entry.x, entry.y);
    ASSERT_TRUE(panelShown());
    const RECT rect = panelRect();
    EXPECT_EQ(rect.left, MENU_AREA.right - 1);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.top, MENU_AREA.top + main->getRect().y - 4);
    EXPECT_FALSE(main->showSubMenu());
}

// The cursor on the panel keeps it open across ticks because the column's inside test includes the
// panel. Once the cursor is off both, one tick closes it.
TEST_F(PanelBehaviour, MovingOntoThePanelKeepsItAndLeavingBothClosesItWithinATick) {
    const POINT entry = centreOf(main.get());
    moveTo(entry.x, entry.y);
    ASSERT_TRUE(panelShown());
    const RECT rect = panelRect();
    moveTo(rect.left + 50, rect.top + 10);
    tick();
    tick();
    EXPECT_TRUE(panelShown());
    moveTo(700, 550);
    tick();
    EXPECT_FALSE(panelShown());
}

TEST_F(PanelBehaviour, TheTickClosesThePanelWhenTheCursorLeftWithoutALeave) {
    const POINT entry = centreOf(main.get());
    moveTo(entry.x, entry.y);
    ASSERT_TRUE(panelShown());
    // The cursor jumps off every window (no move message reaches the menu).
    win32core::injectMouseMove(POINT{780, 580});
    // Only the tick timer can notice that the cursor is gone.
    tick();
    EXPECT_FALSE(panelShown());
}

// Hovering a plain entry is a notified hover on an entry without a sub menu, which collapses the
// panel.
TEST_F(PanelBehaviour, HoveringAHeaderOrPlainEntryClosesThePanel) {
    const POINT entry = centreOf(main.get());
    moveTo(entry.x, entry.y);
    ASSERT_TRUE(panelShown());
    const POINT plain = centreOf(plainA.get());
    moveTo(plain.x, plain.y);
    EXPECT_FALSE(panelShown());
}

// A press and a release on different entries report nothing; a full click on B then reports (201,
// 0).
TEST_F(PanelBehaviour, PressOnOneEntryAndReleaseOnAnotherActivatesNothing) {
    const POINT a = centreOf(plainA.get());
    const POINT b = centreOf(plainB.get());
    win32core::injectMouseButton(a, win32core::MouseButton::Left, true);
    win32core::injectMouseMove(b);
    win32core::injectMouseButton(b, win32core::MouseButton::Left, false);
    menutest::pumpMessages();
    EXPECT_TRUE(controller->commands.empty());
    win32core::injectClick(b);
    menutest::pumpMessages();
    ASSERT_EQ(controller->commands.size(), 1u);
    EXPECT_EQ(controller->commands[0], std::make_pair(201, 0));
}

TEST_F(PanelBehaviour, AClickInThePanelReportsTheCommandAndClosesIt) {
    const POINT entry = centreOf(main.get());
    moveTo(entry.x, entry.y);
    const RECT rect = panelRect();
    const peru::CRect first = vertical->findItem(101)->getRect();
    // Entry rectangles in the panel are relative to the panel's screen rectangle.
    const POINT point{rect.left + first.x + 5, rect.top + first.y + first.height / 2};
    moveTo(point.x, point.y);
    win32core::injectClick(point);
    menutest::pumpMessages();
    ASSERT_EQ(controller->commands.size(), 1u);
    EXPECT_EQ(controller->commands[0], std::make_pair(101, 0));
    EXPECT_FALSE(panelShown());
    // The click also counts one use under the entry's name.
    EXPECT_EQ(stats_get(peru::String("newdata")), 1);
}

// refreshItems is true only when a disabled state changed. With menu type 0 nothing is added to
// the flags, so 2 and 4 come from the entries themselves.
TEST_F(PanelBehaviour, DisabledEntriesStillReportWithBitOne) {
    controller->disabled.insert(200);
    EXPECT_TRUE(menu->refreshItems());
    EXPECT_FALSE(menu->refreshItems());
    EXPECT_TRUE(plainA->isDisabled());
    plainA->click(0, 0);
    main->click(0, 0);
    ASSERT_EQ(controller->commands.size(), 2u);
    EXPECT_EQ(controller->commands[0], std::make_pair(200, 2));
    EXPECT_EQ(controller->commands[1], std::make_pair(100, 4));
}

TEST_F(PanelBehaviour, FindingAndHighlightCounts) {
    ASSERT_TRUE(menu->findItems(101)[0]);
    EXPECT_EQ(menu->findItems(101)[0]->getId(), 101);
    // An unknown id still yields one element, which is null.
    ASSERT_EQ(menu->findItems(999).size(), 1u);
    EXPECT_FALSE(menu->findItems(999)[0]);
    peru::P<IMenuItemBase> inner = menu->findItems(101)[0];
    inner->setHighlightCount(2);
    main->setHighlightCount(7);
    // Setting 7 on the main entry still reads 2, the count of its panel's entry.
    EXPECT_EQ(main->getHighlightCount(), 2);
    menu->decrementHighlight(101);
    menu->decrementHighlight(101);
    menu->decrementHighlight(101);
    // Three decrements from 2 stop at 0, and the total drops with them.
    EXPECT_EQ(inner->getHighlightCount(), 0);
    EXPECT_EQ(menu->getHighlightTotal(), 0);
}

TEST_F(VerticalMenuFixture, ABurgerMenuReportsEveryCommandWithBitZero) {
    makeMenu(2);
    EXPECT_EQ(menu->getMenuType(), 2);
    peru::P<IMenuItemBase> plain = menu->addItem(u"Settings", u"", u"", nullptr, nullptr, nullptr, 300, u"");
    peru::P<IMainMenuItem> main = menu->addMainItem(0, u"Main", u"", u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, 301, u"");
    controller->disabled.insert(300);
    menu->refreshItems();
    plain->click(0, 0);
    main->click(0, 0);
    ASSERT_EQ(controller->commands.size(), 2u);
    // Type 2 adds bit 0 to the flags 2 and 4 seen with type 0.
    EXPECT_EQ(controller->commands[0], std::make_pair(300, 3));
    EXPECT_EQ(controller->commands[1], std::make_pair(301, 5));
}

TEST_F(VerticalMenuFixture, TheSlideEasesInFromHalfTheWidth) {
    makeMenu(0);
    peru::P<IMainMenuItem> main = menu->addMainItem(0, u"Main", u"", u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, 1, u"");
    main->getSubMenu()->arrange(0, 0, 0, 0, 200);
    auto* panel = dynamic_cast<vmenu::CSubMenu*>(main->getSubMenu().get());
    struct Case {
        double t;
        int offset;
        double opacity;
    };
    // For width 200 the quartic ease-out gives offset 100 at t = 0, 168 at 0.25 and 194 at 0.5.
    // Any t outside 0 to 1 is clamped.
    const Case cases[] = {{0.0, 100, 0.0}, {0.25, 168, 0.0625}, {0.5, 194, 0.25}, {1.0, 200, 1.0}, {1.5, 200, 1.0},
                          {-1.0, 100, 0.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(panel->slideOffset(c.t), c.offset) << c.t;
        EXPECT_DOUBLE_EQ(panel->slideOpacity(c.t), c.opacity) << c.t;
    }
}

TEST_F(VerticalMenuFixture, OperationsOfTheHorizontalFormDoNothing) {
    makeMenu(0);
    // These calls come from the horizontal form and return without effect.
    menu->openMenuById(1, true);
    menu->restoreLastOpenMenu();
    menu->clearFavorites(true, true);
    EXPECT_EQ(menu->getPanelAreaPercent(), std::make_pair(0, 0));
}
