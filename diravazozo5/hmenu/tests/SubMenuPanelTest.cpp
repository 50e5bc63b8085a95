// The sub-menu panel of the horizontal menu on the stepped clock: rows that
// do not fit scroll between two buttons, fade and highlight durations are
// clamped, and entries run their command or toggle their favourite.

#include "menuFixture.h"

#include <algorithm>

#include "diravazozo5/statistics.h"

namespace diravazozo5::hmenu::test {
namespace {

class SubMenuPanel : public MenuFixture {
protected:
    CSubMenu* panelOf(int entryIndex) { return menu->getEntries()[entryIndex].tile->getPanel(); }
    // Entries whose rows are 30 high (an icon 28 high and a top margin of 2).
    CSubMenu* fillPanel(int entryIndex, int count) {
        // Ids run from 500 up, so entry i has id 500 + i.
        CSubMenu* panel = panelOf(entryIndex);
        for (int i = 0; i < count; ++i) {
            panel->addItem(u"", u"", u"Entry", emptyImages(), nullptr, nullptr, 500 + i, u"");
        }
        return panel;
    }
};

TEST_F(SubMenuPanel, TenRowsOfThirtyInTwoHundredScrollFiveTimesAndNoFurther) {
    makeMenu();
    CSubMenu* panel = fillPanel(1, 10);
    // 200 less the two 20-high scroll buttons leaves 160, room for five whole 30-high rows (150).
    panel->setBounds(0, 0, 300, 200);
    panel->showWindow();
    EXPECT_EQ(panel->getShownCount(), 5);
    EXPECT_EQ(panel->getOffset(), 0);
    ASSERT_NE(panel->getPreviousButton(), nullptr);
    EXPECT_TRUE(panel->getPreviousButton()->isVisible());
    EXPECT_EQ(panel->getPreviousButton()->getRect().height, 20);
    EXPECT_EQ(panel->getNextButton()->getRect().y, 20 + 5 * 30);
    EXPECT_EQ(panel->getEntries()[0]->getRect().y, 20);

    // A positive step at offset 0 is refused; the offset only goes down to negative values.
    panel->scrollBy(1);
    EXPECT_EQ(panel->getOffset(), 0);
    // Ten rows with five shown allow offsets down to -5, so the sixth step stays at -5.
    for (int step = 1; step <= 6; ++step) {
        panel->scrollBy(-1);
        advance(panel->getScrollDuration() + 20);
        UpdateWindow(panel->getHandle());
        EXPECT_EQ(panel->getOffset(), -std::min(step, 5));
    }
    EXPECT_EQ(panel->getState(), CSubMenu::IDLE);
    // At offset -5, row 5 is the first shown, at y 20, and row 0 lies 150 above it.
    EXPECT_EQ(panel->getEntries()[5]->getRect().y, 20);
    EXPECT_EQ(panel->getEntries()[0]->getRect().y, 20 - 5 * 30);
}

TEST_F(SubMenuPanel, ScrollingSlidesTheRowsWhileTheAnimationRuns) {
    makeMenu();
    CSubMenu* panel = fillPanel(1, 10);
    panel->setBounds(0, 0, 300, 200);
    panel->showWindow();
    panel->scrollBy(-1);
    EXPECT_EQ(panel->getScrollDuration(), 500);
    advance(250);
    UpdateWindow(panel->getHandle());
    // Halfway through the 500 ms scroll, row 1 has moved half a row, from 50 up to 35.
    EXPECT_EQ(panel->getEntries()[1]->getRect().y, 20 + 30 - 15);
    // Resizing while the scroll runs leaves the shown count at five.
    panel->setBounds(0, 0, 300, 400);
    EXPECT_EQ(panel->getShownCount(), 5);
    advance(300);
    UpdateWindow(panel->getHandle());
    // Once the scroll ends, row 1 sits at the top, at y 20, which means offset -1.
    EXPECT_EQ(panel->getEntries()[1]->getRect().y, 20);
}

TEST_F(SubMenuPanel, HidingAPanelDuringAScrollEndsItSoThatItOpensWhereItIsPlaced) {
    makeMenu();
    CSubMenu* panel = fillPanel(1, 10);
    panel->openAnimated(peru::gui::CRect(0, 0, 300, 200), 50);
    advance(60);
    panel->scrollBy(-1);
    // Hiding the panel ends the scroll at its target offset at once and leaves the panel idle.
    menu->getEntries()[1].tile->hideSubMenu();
    EXPECT_FALSE(panel->isWindowVisible());
    EXPECT_EQ(panel->getState(), CSubMenu::IDLE);
    EXPECT_EQ(panel->getOffset(), -1);
    EXPECT_EQ(panel->getEntries()[1]->getRect().y, 20);
    // The reopened panel is placed at the new rectangle's position, 40 by 30.
    panel->openAnimated(peru::gui::CRect(40, 30, 300, 200), 50);
    RECT placed;
    GetWindowRect(panel->getHandle(), &placed);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
}

TEST_F(SubMenuPanel, FadeAndHighlightDurationsAreClamped) {
    makeMenu();
    CSubMenu* panel = fillPanel(1, 3);
    // A 10 ms fade is raised to 50 ms, so 60 ms later the fade has finished.
    panel->openAnimated(peru::gui::CRect(0, 0, 300, 200), 10);
    EXPECT_EQ(panel->getFadeDuration(), 50);
    EXPECT_EQ(panel->getState(), CSubMenu::FADING_IN);
    advance(60);
    UpdateWindow(panel->getHandle());
    EXPECT_EQ(panel->getState(), CSubMenu::IDLE);
    panel->openAnimated(peru::gui::CRect(0, 0, 300, 200), 9000);
    EXPECT_EQ(panel->getFadeDuration(), 5000);

    // Setting 11 gives the highlight length, kept between 100 and 5000 ms.
    menu->setInt(11, 10);
    panel->startHighlight();
    EXPECT_EQ(panel->getHighlightDuration(), 100);
    menu->setInt(11, 9000);
    panel->startHighlight();
    EXPECT_EQ(panel->getHighlightDuration(), 5000);
}

TEST_F(SubMenuPanel, AnEntryRunsItsCommandLeftOfTheToggleAndTogglesTheFavouriteOnIt) {
    makeMenu(1);
    // Size 3 sets the toggle to 15 by 15; it sits at the right edge, so a 300-wide row puts it at
    // 285.
    menu->setSize(3, Size{15, 15});
    CSubMenu* panel = fillPanel(1, 1);
    panel->setBounds(0, 0, 300, 200);
    auto* entry = dynamic_cast<CSubMenuItem*>(panel->getEntries()[0].get());
    ASSERT_NE(entry, nullptr);
    const int toggleLeft = entry->getToggleLeft();
    EXPECT_EQ(toggleLeft, 300 - 15);

    // A click just left of the toggle runs command 500 with flags 0 and leaves the favourite
    // alone.
    entry->click(toggleLeft - 1, 10);
    ASSERT_EQ(controller->commands.size(), 1u);
    EXPECT_EQ(controller->commands[0], std::make_pair(500, 0));
    EXPECT_FALSE(entry->isFavorite());

    // A click on the toggle switches the favourite and runs no command.
    entry->click(toggleLeft, 10);
    EXPECT_TRUE(entry->isFavorite());
    EXPECT_EQ(controller->commands.size(), 1u);
    entry->click(toggleLeft, 10);
    // Turning the favourite off is checked only after pending messages are handled.
    pump();
    EXPECT_FALSE(entry->isFavorite());
}

TEST_F(SubMenuPanel, ADisabledEntryStillRunsItsCommandWithFlagTwoAndCountsItsName) {
    makeMenu();
    CSubMenu* panel = panelOf(1);
    panel->addItem(u"Copy", u"", u"Copies a disc", emptyImages(), nullptr, nullptr, 777, u"hmenu_test_copy");
    // isCommandDisabled now reports 777, and refreshItems reports a change.
    controller->disabledId = 777;
    EXPECT_TRUE(panel->refreshItems());
    // The disabled entry still runs its command, with flags 2, and raises the statistics counter
    // named after it to 1.
    panel->getEntries()[0]->click(0, 0);
    ASSERT_EQ(controller->commands.size(), 1u);
    EXPECT_EQ(controller->commands[0], std::make_pair(777, 2));
    EXPECT_EQ(stats_get(peru::String("hmenu_test_copy")), 1);
    EXPECT_EQ(panel->getEntries()[0]->getDescription(), peru::String("Copies a disc"));
}

TEST_F(SubMenuPanel, AFavouriteIsListedInTheFavouritesPanelAfterItsHeader) {
    makeMenu(1);
    CSubMenu* panel = fillPanel(1, 3);
    CFavoritesSubMenu* favourites = menu->getFavorites();
    ASSERT_NE(favourites, nullptr);
    ASSERT_EQ(favourites->getEntries().size(), 1u);
    EXPECT_EQ(favourites->getEntries()[0]->getId(), CFavoritesSubMenu::FAVORITES_HEADER_ID);
    // Entry 502 becomes a favourite, and running 501 counts one use of it, which puts 501 in the
    // most-used part.
    menu->favouritesChanged(panel->getEntries()[2]);
    menu->executeCommand(501, 0);
    const auto& listed = favourites->getEntries();
    // The panel lists the favourites header, 502, the most-used header and then 501.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1]->getId(), 502);
    EXPECT_EQ(listed[2]->getId(), CFavoritesSubMenu::MOST_USED_HEADER_ID);
    EXPECT_EQ(listed[3]->getId(), 501);
    EXPECT_TRUE(dynamic_cast<CSubMenuItem*>(panel->getEntries()[2].get())->isFavorite());

    // These flags clear the most-used part and leave the header and 502.
    menu->clearFavorites(true, false);
    EXPECT_EQ(favourites->getEntries().size(), 2u);
}

TEST_F(SubMenuPanel, APanelThatDropsItsEntriesKeepsTheirFavouritesForWhenTheyReturn) {
    makeMenu(1);
    CSubMenu* panel = fillPanel(1, 2);
    CFavoritesSubMenu* favourites = menu->getFavorites();
    menu->favouritesChanged(panel->getEntries()[1]);
    ASSERT_EQ(favourites->getEntries().size(), 2u);
    // The order value is kept so the checks below can compare it.
    const int32_t order = favourites->getTable().find(501)->favoriteOrder;

    // Once the entries are dropped and messages handled, the panel lists only its header, while
    // the table and the registry keep 501's order value.
    panel->clearItems();
    pump();
    EXPECT_EQ(favourites->getEntries().size(), 1u);
    EXPECT_EQ(favourites->getTable().find(501)->favoriteOrder, order);
    CFavoritesTable stored;
    // A fresh table loaded from the menu's key shows that the order value was stored.
    stored.load(menu->getString(0));
    ASSERT_NE(stored.find(501), nullptr);
    EXPECT_EQ(stored.find(501)->favoriteOrder, order);

    // When 501 returns, it is listed again and its new entry shows as a favourite.
    panel->addItem(u"", u"", u"Entry", emptyImages(), nullptr, nullptr, 501, u"");
    ASSERT_EQ(favourites->getEntries().size(), 2u);
    EXPECT_EQ(favourites->getEntries()[1]->getId(), 501);
    EXPECT_TRUE(dynamic_cast<CSubMenuItem*>(panel->getEntries()[0].get())->isFavorite());
}

} // namespace
} // namespace diravazozo5::hmenu::test
