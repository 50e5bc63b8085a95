/*
 * Declares the horizontal main menu window, which serves several sides at once: IMainMenu for
 * whoever builds the menu, IHMenuApp plus the sub-menu and settings interfaces for its panels and
 * entries, and IExternalMenuController for commands. Tiles are kept in m_entries together with
 * their carousel positions. A turn of the carousel is held as a direction, a start time, a
 * duration and target and current indices, and paint moves the tiles through advanceRotation until
 * it reports that the turn has ended. The panel and description areas, and whether the description
 * fits, are kept here and exposed for tests.
 */
#pragma once
// The horizontal form of the navigation menu: a child window that shows the
// categories as a carousel of square tiles, the selected one always in the
// first fully visible slot; choosing another tile rotates the row. The
// selected tile's panel opens below the bar, a description panel to its
// right shows the entry under the mouse, and one category can be the
// favourites panel. Towards its panels and entries the menu is their
// IHMenuApp; it keeps the last opened category as "lastopenmenu".

#include <cstdint>
#include <utility>
#include <vector>

#include "diravazozo5/CSettingsProvider.h"
#include "diravazozo5/CWindow.h"
#include "diravazozo5/IExternalMenuController.h"
#include "diravazozo5/IMainMenu.h"
#include "diravazozo5/hmenu/CDescriptionControl.h"
#include "diravazozo5/hmenu/CFavoritesSubMenu.h"
#include "diravazozo5/hmenu/CMainMenuItem.h"
#include "diravazozo5/hmenu/CarouselPosition.h"
#include "diravazozo5/hmenu/IHMenuApp.h"
#include "peru/IMutex.h"

// Forward declaration, so loadSettings can take the element by pointer without including the XML
// library's header.
class TiXmlElement;

namespace diravazozo5::hmenu {

class CHorizontalMainMenu : public CWindow, public virtual IMainMenu, public virtual IHMenuApp {
public:
    // Window message numbers of the menu; they must stay distinct from each other and from any
    // other message the window uses.
    static constexpr UINT MSG_OPEN_CURRENT = 1825;
    static constexpr UINT MSG_REMOVE_FAVORITE = 1826;
    // Timer id set aside for the carousel turn, distinct from the description panel's FADE_TIMER
    // of 102.
    static constexpr UINT_PTR ROTATION_TIMER = 111;

    // Pairs a tile with its carousel position; m_entries holds these pairs, and entryOf finds the
    // pair for a given tile.
    struct MainItemEntry {
        peru::P<CMainMenuItem> tile;
        CarouselPosition position;
    };

    CHorizontalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance, HWND ignoredWindow,
                        HWND parent, COLORREF ignoredColor1, COLORREF ignoredColor2, int reserved, int controlId);
    ~CHorizontalMainMenu() override;

    // IMainMenu
    peru::P<IMainMenuItem> addMainItem(int kind, const char16_t* title, const char16_t* subtitle,
                                       const char16_t* description, IMainMenuImage* image, IMainMenuImage* icon,
                                       IMainMenuImage* arrowImage, IMainMenuImage* entryImage,
                                       IMainMenuImage* leftEdgeImage, IMainMenuImage* leftEdgeOverlay,
                                       IMainMenuImage* rightEdgeImage, IMainMenuImage* rightEdgeOverlay,
                                       int commandId, const char16_t* name) override;
    // Returns a list because one command id can occur more than once, for example as an entry and
    // as its copy in the favourites panel.
    std::vector<peru::P<IMenuItemBase>> findItems(int id) override;
    void setMasterBackground(IMasterBackground* background) override;
    void createMasterBackground(peru::gui::IImage* image, HWND window) override;
    void show() override;
    void hide() override;
    void setPosition(int x, int y) override;
    void setInt(int index, int32_t value) override;
    void setDouble(int index, double value) override;
    void setFont(int row, int kind, IFontInfo* font) override;
    void setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected, IFontInfo* locked) override;
    void setMargins(int index, const Margins& margins) override;
    void setString(int index, const char* text) override;
    void setSize(int index, const Size& size) override;
    void loadSettings(const TiXmlElement* element) override;
    void clearFavorites(bool mostUsed, bool favorites) override;
    void setNavigationImages(int kind, IMainMenuImage* image, IMainMenuImage* hoverImage) override;
    int getMenuType() override;
    void openMenuById(int id, bool toggle) override;
    void restoreLastOpenMenu() override;
    void decrementHighlight(int id) override;
    std::pair<int, int> getPanelAreaPercent() override;

    // ISubMenu
    peru::P<ICategoryMenuItem> addCategory(const char16_t* title, IMainMenuImage* image, IMainMenuImage* background,
                                           int id, const char16_t* name) override;
    peru::P<IMenuItemBase> addItem(const char16_t* title, const char16_t* description, const char16_t* secondText,
                                   IMainMenuImage* icon, IMainMenuImage* arrow, IMainMenuImage* background, int id,
                                   const char16_t* name) override;
    void updateLayout() override;
    void invalidateItems() override;
    int getItemCount() override;
    int getVisibleItemCount() override;
    void setBounds(int x, int y, int width, int height) override;
    void arrange(int left, int top, int width, int height, int panelWidth) override;
    void setBackground(IMainMenuImage* image) override;
    Margins getBackgroundMargins() override;
    void clearItems() override;
    int getHighlightTotal() override;
    bool refreshItems() override;

    // IWindow
    int measureHeight(int width, int* outWidth) override;

    // CWindow
    void invalidate() override;

    // IExternalMenuController
    bool isCommandDisabled(int id) override;
    void executeCommand(int id, int flags) override;

    // ISettingsProvider
    int32_t getInt(int index) override;
    double getDouble(int index) override;
    peru::P<IFontInfo> getFont(int row, bool hover, bool selected, bool disabled) override;
    Margins getMargins(int index) override;
    peru::String getString(int index) override;
    Size getSize(int index) override;
    peru::P<IMasterBackground> getMasterBackground() override;

    // IHMenuApp
    void showDescription(IMenuItemBase* item, bool useCurrent) override;
    void favouritesChanged(IMenuItemBase* item) override;
    void postFavouriteToggle(IMenuItemBase* item, bool flag) override;
    void noteItemAdded(IMenuItemBase* item) override;
    std::vector<peru::P<IMenuItemBase>> findItemsOutsideFavourites(int id) override;

    // Test and benchmark access to the carousel state.
    const std::vector<MainItemEntry>& getEntries() const { return m_entries; }
    // These accessors hand out raw pointers taken from references the menu holds; they stay valid
    // only while the menu keeps those objects.
    CMainMenuItem* getCurrentItem() const { return m_currentItem; }
    CFavoritesSubMenu* getFavorites() const { return m_favourites; }
    CDescriptionControl* getDescriptionControl() const { return m_description; }
    bool isRotating() const { return m_rotating; }
    bool isRotatingForward() const { return m_rotateForward; }
    int getCurrentIndex() const { return m_currentIndex; }
    int getSlotCount() const { return m_slotCount; }
    int64_t getRotationDuration() const { return m_rotationDuration; }
    peru::gui::CRect getPanelArea() const { return m_panelArea; }
    peru::gui::CRect getDescriptionArea() const { return m_descriptionArea; }
    bool doesDescriptionFit() const { return m_descriptionFits; }
    // The tile at a point of the bar, and whether it stands at an edge slot.
    CMainMenuItem* hitTest(int x, int y, bool* atEdge);

protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(HDC hdc, peru::gui::IDraw* draw) override;
    void onLButtonUp(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onMouseLeave(int x, int y) override;
    void onMouseHover(int x, int y) override;
    void onMouseWheel(int vertical, int keys, int delta, int x, int y) override;
    LRESULT onSize(int, int) override { return 0; }
    void onTimer(UINT_PTR timerId) override;
    void getRect(RECT& rect) override;

    // Protected and virtual, so a subclass can replace how panels are highlighted, opened, closed
    // and laid out.
    virtual void highlightCurrentPanel();
    virtual void openCurrentSubMenu();
    virtual void closeSubMenu();
    virtual void layoutItems();

private:
    std::vector<CMainMenuItem*> visibleTiles() const;
    MainItemEntry* entryOf(CMainMenuItem* tile);
    void selectItem(CMainMenuItem* tile, int x);
    void activateItem(CMainMenuItem* tile, bool forward);
    void rotateTo(CMainMenuItem* tile, int index, bool forward);
    // Moves the tiles for this paint; true when the rotation ended now.
    bool advanceRotation(uint64_t now, double& t);
    // Maps an entry to one of the edge states that CMainMenuItem::paint takes: 0 plain, 1 left
    // edge, 2 right edge, and 3 to 11 while the carousel turns.
    int edgeStateOf(const MainItemEntry& entry) const;
    bool descriptionShown();

    std::vector<MainItemEntry> m_entries;
    int m_visibleCount = 0;
    // Four slots by default; the selected tile stands in the first fully visible one.
    int m_slotCount = 4;
    peru::P<CMainMenuItem> m_currentItem;
    peru::P<CMainMenuItem> m_previousItem;
    // Three pairs, each a normal image and a hover image, matching the image and hoverImage
    // arguments of setNavigationImages.
    std::pair<peru::P<IMainMenuImage>, peru::P<IMainMenuImage>> m_navImages[3];
    // Not owning: each panel is held by its tile through CMainMenuItem::m_panel. Null by default.
    CFavoritesSubMenu* m_favourites = nullptr;
    peru::P<CMainMenuItem> m_hoverItem;
    peru::P<CDescriptionControl> m_description;
    // Rectangles and parent sizes start at 1 by 1 instead of 0 until real values are set.
    peru::gui::CRect m_clientRect{0, 0, 1, 1};
    peru::gui::CRect m_stripRect{0, 0, 1, 1};
    peru::gui::CRect m_panelArea{0, 0, 1, 1};
    peru::gui::CRect m_descriptionArea{0, 0, 1, 1};
    int m_panelRightPercent = 0;
    int m_panelTopPercent = 0;
    int m_parentHeight = 1;
    int m_parentWidth = 1;
    // -1 marks that no hover position has been recorded yet.
    int m_lastHoverX = -1;
    int m_lastHoverY = -1;
    int m_nextChildId;
    HWND m_parentHwnd;
    int m_targetIndex = 0;
    int m_currentIndex = 0;
    int m_scrollOffset = 0;
    // Default turn length of 200 against a timer interval of 20, which gives about ten timer steps
    // per turn when both use the same unit.
    int64_t m_rotationDuration = 200;
    int m_timerInterval = 20;
    uint64_t m_rotationStart = 0;
    UINT_PTR m_rotationTimer = 0;
    peru::P<IMainMenuImage> m_background;
    peru::P<peru::IMutex> m_openLock;
    peru::P<peru::IMutex> m_stateLock;
    bool m_rotating = false;
    bool m_rotateForward = false;
    bool m_descriptionFits = false;
    peru::P<CSettingsProvider> m_settings;
    // Held as a plain pointer rather than a counted reference, so whoever creates the menu is
    // responsible for the controller's lifetime.
    IExternalMenuController* m_controller;
    int m_menuType;
};

} // namespace diravazozo5::hmenu
