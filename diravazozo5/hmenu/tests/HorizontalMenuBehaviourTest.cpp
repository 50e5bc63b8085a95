// The horizontal menu on the window layer's stepped clock with input injected
// through the core's hit testing: rotation directions for both values of
// setting 9, wheel wrapping, input ignored while the carousel turns, message
// 1825 opening the panel afterwards, and "lastopenmenu".

#include "menuFixture.h"

#include "diravazozo5/createNavigationMenu.h"
#include "diravazozo5/hmenu/registryLocation.h"
#include "peru/IValueStore.h"

namespace diravazozo5::hmenu::test {
namespace {

class HorizontalMenu : public MenuFixture {
protected:
    // The centre of the entry's tile, as a bar client x.
    int centreOf(int entryIndex) const {
        // position.x is the tile's left edge in bar client coordinates; a tile at x 100 that is
        // 127 wide has its centre at 163.
        const CarouselPosition& position = menu->getEntries()[entryIndex].position;
        return position.x + position.width / 2;
    }
    // For the first slot, x >= 0 skips a tile that is flagged for that slot but lies off the left
    // of the bar. Returns -1 when no tile matches.
    int entryAt(bool firstSlot) const {
        const auto& entries = menu->getEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const CarouselPosition& position = entries[i].position;
            if (firstSlot ? position.atFirstSlot && position.x >= 0 : position.atLastSlot) return static_cast<int>(i);
        }
        return -1;
    }
    // The extra 20 ms makes sure the rotation's last timer step has fired on the stepped clock.
    void finishRotation() { advance(menu->getRotationDuration() + 20); }
    // The wheel goes to the window with the keyboard focus.
    void wheel(int notches) {
        SetFocus(menu->getHandle());
        // The point lies over entry 0's tile at bar y 60; each notch is one WHEEL_DELTA, so
        // wheel(-1) sends -120.
        win32core::injectMouseWheel(onScreen(menu->getHandle(), centreOf(0), 60), notches * WHEEL_DELTA);
        pump();
    }
    std::string storedLastOpen() {
        try {
            // The menu's string 0 is its settings key, and "lastopenmenu" sits directly under it,
            // with an empty subkey.
            peru::P<peru::IValueStore> store = openRegistryStore(menu->getString(0), "", 1);
            bool found = false;
            const int32_t value = store->getInt(peru::String("lastopenmenu"), -1, &found);
            return found ? std::to_string(value) : "none";
        } catch (...) {
            return "none";
        }
    }
};

TEST_F(HorizontalMenu, TheCreationFunctionMakesAHorizontalMenuForEveryTypeButZeroAndTwo) {
    // Each of these types yields a CHorizontalMainMenu that reports menu type 1 and is parented to
    // the fifth argument, while the fourth argument is null.
    for (const int type : {1, 3, 7}) {
        peru::P<IMainMenu> made = createNavigationMenu(type, controller, nullptr, nullptr, parent, 0, 0, 0, 1000);
        ASSERT_TRUE(made) << type;
        EXPECT_NE(dynamic_cast<CHorizontalMainMenu*>(made.get()), nullptr) << type;
        EXPECT_EQ(made->getMenuType(), 1);
        EXPECT_EQ(GetParent(dynamic_cast<CHorizontalMainMenu*>(made.get())->getHandle()), parent);
    }
    for (const int type : {0, 2}) {
        // A null result also passes here, since dynamic_cast of null gives null.
        peru::P<IMainMenu> made = createNavigationMenu(type, controller, nullptr, parent, parent, 0, 0, 0, 1000);
        EXPECT_EQ(dynamic_cast<CHorizontalMainMenu*>(made.get()), nullptr) << type;
    }
}

TEST_F(HorizontalMenu, TheBarFillsItsParentAndTheSelectedTileStandsInTheSecondSlot) {
    makeMenu();
    // There are seven slots for eight categories, so one entry is always off the bar.
    EXPECT_EQ(menu->getSlotCount(), 7);
    RECT bar;
    GetWindowRect(menu->getHandle(), &bar);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 175);
    EXPECT_EQ(bar.right - bar.left, 889);
    EXPECT_TRUE(menu->getEntries()[0].position.atSelectedSlot);
    // With entry 0 in the second slot, entry 7 (id 108) stands left of it and entry 5 fills the
    // last slot, which leaves entry 6 unplaced.
    EXPECT_EQ(entryAt(true), 7);
    EXPECT_EQ(entryAt(false), 5);
    EXPECT_TRUE(menu->doesDescriptionFit());
}

TEST_F(HorizontalMenu, EdgeTilesRotateOneStepInTheDirectionOfSettingNine) {
    struct Case {
        int reversed;
        bool leftEdge;
        int expectedId;
        bool forward;
    };
    // Clicking an edge tile does not select that tile; it rotates one step. With setting 9 at 0,
    // the left edge steps back to 108 and the right edge forward to 102; setting 9 at 1 swaps the
    // two.
    for (const Case c : {Case{0, true, 108, false}, Case{0, false, 102, true}, Case{1, true, 102, true},
                         Case{1, false, 108, false}}) {
        // A fresh menu for each case, so every case starts with 101 selected.
        makeMenu();
        menu->setInt(9, c.reversed);
        clickBar(centreOf(entryAt(c.leftEdge)));
        ASSERT_TRUE(menu->isRotating()) << c.reversed << c.leftEdge;
        EXPECT_EQ(menu->isRotatingForward(), c.forward) << c.reversed << c.leftEdge;
        finishRotation();
        EXPECT_FALSE(menu->isRotating());
        EXPECT_EQ(currentId(), c.expectedId) << c.reversed << c.leftEdge;
        EXPECT_TRUE(menu->getCurrentItem()->isPanelVisible());
        // Subtracting FIRST_ID turns an id into an entry index, so 102 becomes 1.
        EXPECT_TRUE(menu->getEntries()[c.expectedId - FIRST_ID].position.atSelectedSlot);
    }
}

TEST_F(HorizontalMenu, InputDuringARotationIsIgnoredAndTheNewPanelOpensAfterIt) {
    makeMenu();
    // Entry 2 is two slots to the right; the rotation starts, but the current index stays 0 until
    // it ends.
    clickBar(centreOf(2));
    ASSERT_TRUE(menu->isRotating());
    EXPECT_EQ(menu->getCurrentIndex(), 0);
    advance(100);
    ASSERT_TRUE(menu->isRotating());
    EXPECT_FALSE(menu->getEntries()[2].tile->isPanelVisible());
    bool atEdge = true;
    // While the carousel turns, hit testing finds no tile.
    EXPECT_EQ(menu->hitTest(centreOf(3), 60, &atEdge), nullptr);
    // This click and the wheel step are both dropped, so the rotation still ends on 103.
    clickBar(centreOf(4));
    wheel(1);
    finishRotation();
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(currentId(), 103);
    EXPECT_TRUE(menu->getEntries()[2].tile->isPanelVisible());
    // The end of the rotation opens the new panel and stores its id as the last open menu.
    EXPECT_EQ(storedLastOpen(), "103");
}

TEST_F(HorizontalMenu, ClickingTheSelectedTileOpensAndClosesItsPanel) {
    makeMenu();
    // Clicking the selected tile starts no rotation; it opens the panel, and a second click closes
    // it and leaves no current item.
    clickBar(centreOf(0));
    EXPECT_FALSE(menu->isRotating());
    EXPECT_EQ(currentId(), 101);
    EXPECT_TRUE(menu->getEntries()[0].tile->isPanelVisible());
    clickBar(centreOf(0));
    EXPECT_EQ(menu->getCurrentItem(), nullptr);
    EXPECT_FALSE(menu->getEntries()[0].tile->isPanelVisible());
}

TEST_F(HorizontalMenu, TheWheelSelectsTheNeighbourAndWrapsAtTheEnds) {
    makeMenu();
    wheel(1);
    EXPECT_TRUE(menu->isRotatingForward());
    finishRotation();
    EXPECT_EQ(currentId(), 102);

    menu->openMenuById(108, false);
    finishRotation();
    ASSERT_EQ(currentId(), 108);
    // A forward step from the last entry wraps around to the first, 101.
    wheel(1);
    EXPECT_TRUE(menu->isRotatingForward());
    finishRotation();
    EXPECT_EQ(currentId(), 101);
}

TEST_F(HorizontalMenu, WithSettingNineABackwardWheelStepSelectsTheNextEntry) {
    makeMenu();
    // Setting 9 reverses the wheel as well, so a backward notch moves forward to 102.
    menu->setInt(9, 1);
    wheel(-1);
    EXPECT_TRUE(menu->isRotatingForward());
    finishRotation();
    EXPECT_EQ(currentId(), 102);
}

TEST_F(HorizontalMenu, RotationDurationsAreClampedWhenARotationStarts) {
    makeMenu();
    // Below the limit, setting 2 is raised to 240 when it is set; 9000 is stored as given and is
    // cut to 5000 only when a rotation starts.
    menu->setInt(2, 100);
    EXPECT_EQ(menu->getInt(2), 240);
    menu->setInt(2, 9000);
    EXPECT_EQ(menu->getInt(2), 9000);
    menu->openMenuById(104, false);
    EXPECT_EQ(menu->getRotationDuration(), 5000);
    // Still rotating at 4900 ms and done by 5100 ms, so the rotation really lasts 5000 ms.
    advance(4900);
    EXPECT_TRUE(menu->isRotating());
    advance(200);
    EXPECT_EQ(currentId(), 104);
}

TEST_F(HorizontalMenu, TheLastOpenMenuIsWrittenAndRestoredByAnotherMenu) {
    makeMenu();
    menu->openMenuById(104, false);
    finishRotation();
    EXPECT_EQ(storedLastOpen(), "104");
    // The second menu replaces the first and reads back what the first one wrote.
    makeMenu();
    menu->restoreLastOpenMenu();
    finishRotation();
    EXPECT_EQ(currentId(), 104);
}

TEST_F(HorizontalMenu, ANegativeLastOpenMenuOpensTheFirstCategoryOnlyWithAFavouritesPanel) {
    {
        // A raw -5 is written under the settings key that the fixture's menus use.
        peru::P<peru::IValueStore> store =
            openRegistryStore(peru::String("Software\\Corvane\\common\\Corvane Olvera\\Favorites\\"), "", 3);
        store->setInt(peru::String("lastopenmenu"), -5);
    }
    // Favourites kind 0 gives the first category no favourites panel, so a negative value opens
    // nothing; kind 1 below opens 101.
    makeMenu(0);
    menu->restoreLastOpenMenu();
    finishRotation();
    EXPECT_EQ(menu->getCurrentItem(), nullptr);

    makeMenu(1);
    ASSERT_NE(menu->getFavorites(), nullptr);
    menu->restoreLastOpenMenu();
    finishRotation();
    EXPECT_EQ(currentId(), 101);
}

TEST_F(HorizontalMenu, AnUnreadableLastOpenMenuOpensNothing) {
    {
        peru::P<peru::IValueStore> store =
            openRegistryStore(peru::String("Software\\Corvane\\common\\Corvane Olvera\\Favorites\\"), "", 3);
        // A text value where a number belongs opens nothing, even with a favourites panel.
        store->setString(peru::String("lastopenmenu"), peru::String("abc"));
    }
    makeMenu(1);
    menu->restoreLastOpenMenu();
    finishRotation();
    EXPECT_EQ(menu->getCurrentItem(), nullptr);
}

} // namespace
} // namespace diravazozo5::hmenu::test

namespace diravazozo5::hmenu::test {
namespace {

class DescriptionPanel : public MenuFixture {};

TEST_F(DescriptionPanel, TheCrossFadeLengthIsClampedAndARunningFadeKeepsItsTarget) {
    makeMenu();
    CDescriptionControl* description = menu->getDescriptionControl();
    ASSERT_NE(description, nullptr);
    IMenuItemBase* first = menu->getEntries()[0].tile;
    IMenuItemBase* second = menu->getEntries()[1].tile;
    // Setting 6 holds the cross-fade length; 10 is raised to 50 ms.
    menu->setInt(6, 10);
    description->showItem(first);
    EXPECT_EQ(description->getFadeDuration(), 50);
    // 60 ms passes the 50 ms fade, and UpdateWindow paints so that the title settles.
    advance(60);
    UpdateWindow(description->getHandle());
    EXPECT_EQ(description->getTitle(), peru::String("Category A"));

    menu->setInt(6, 20000);
    description->showItem(second);
    EXPECT_EQ(description->getFadeDuration(), 5000);
    // Asking for the first tile while the fade to the second runs keeps Category B as the target,
    // and B is the title once the fade ends.
    description->showItem(first);
    EXPECT_EQ(description->getNextTitle(), peru::String("Category B"));
    advance(5100);
    UpdateWindow(description->getHandle());
    EXPECT_FALSE(description->isFading());
    EXPECT_EQ(description->getTitle(), peru::String("Category B"));
}

} // namespace
} // namespace diravazozo5::hmenu::test

namespace diravazozo5::hmenu::test {
namespace {

class MenuHover : public MenuFixture {};

TEST_F(MenuHover, RestingOnATileOrAnEntryDescribesItAndLeavingDescribesTheCurrentCategory) {
    makeMenu();
    CSubMenu* panel = menu->getEntries()[0].tile->getPanel();
    // An entry with its own title, so hovering over it can be told apart from hovering over a
    // category.
    panel->addItem(u"Copy", u"", u"Copies a disc", emptyImages(), nullptr, nullptr, 500, u"");
    menu->openMenuById(FIRST_ID, false);
    // 600 ms lets the panel finish opening.
    advance(600);
    ASSERT_TRUE(panel->isWindowVisible());
    CDescriptionControl* description = menu->getDescriptionControl();
    const CarouselPosition& second = menu->getEntries()[1].position;

    win32core::injectMouseMove(onScreen(menu->getHandle(), second.x + 10, 60));
    pump();
    EXPECT_TRUE(menu->getEntries()[1].tile->isHovered());
    // The description moves to a hovered tile after 250 ms of rest; only the next title changes
    // while the fade runs.
    advance(250);
    EXPECT_EQ(description->getNextTitle(), peru::String("Category B"));

    const peru::CRect row = panel->getEntries()[0]->getRect();
    // Moving onto the panel's row ends the tile's hover, and the row's own title becomes the next
    // title.
    win32core::injectMouseMove(onScreen(panel->getHandle(), row.x + 5, row.y + 5));
    pump();
    EXPECT_FALSE(menu->getEntries()[1].tile->isHovered());
    advance(250);
    EXPECT_EQ(description->getNextTitle(), peru::String("Copy"));
    advance(600);
    EXPECT_EQ(description->getTitle(), peru::String("Copy"));

    // Leaving for screen point (5, 5) switches back to the current category with no wait.
    win32core::injectMouseMove(POINT{5, 5});
    pump();
    EXPECT_EQ(description->getNextTitle(), peru::String("Category A"));
}

} // namespace
} // namespace diravazozo5::hmenu::test
