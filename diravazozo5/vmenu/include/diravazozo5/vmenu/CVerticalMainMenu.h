/*
 * One object serves three roles: the CMenuBase window holding the column's entries, the IMainMenu
 * the application fills and configures, and the IVMenuApp pointer its entries and panels query.
 * Most IMainMenu setters and ISettingsProvider getters forward straight to the owned
 * CSettingsProvider, so values set on the menu are the ones entries read back while measuring and
 * painting. Commands from entries come back in through isCommandDisabled and executeCommand before
 * going to the controller. clearFavorites, setNavigationImages, openMenuById and
 * restoreLastOpenMenu do nothing, and getPanelAreaPercent reports zero.
 */
#pragma once
// The vertical navigation menu: one column of main entries, category
// headers and plain entries. A main entry's panel opens to the right while
// the mouse is over the entry and closes when a 100 ms tick (timer 17) finds
// the cursor neither over the column nor over the panel. It is the app of
// its panels and entries: they take settings from the provider it owns and
// report commands through it to the application's controller.

#include <mutex>

#include "diravazozo5/CSettingsProvider.h"
#include "diravazozo5/IMainMenu.h"
#include "diravazozo5/vmenu/CMenuBase.h"
#include "diravazozo5/vmenu/IVerticalMainMenuItem.h"

namespace diravazozo5::vmenu {

class CVerticalMainMenu : public CMenuBase, public virtual IMainMenu, public virtual IVMenuApp {
public:
    static constexpr UINT_PTR TICK_TIMER_ID = 17;
    static constexpr UINT TICK_INTERVAL = 100;

    // panelParent is stored apart from parent, so panels can be children of a window other than
    // the column's parent; controller is kept as a raw pointer and never owned.
    CVerticalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance, HWND parent,
                      HWND panelParent, COLORREF backgroundColour, COLORREF hoverColour, COLORREF thirdColour,
                      int id, int mostDerived);
    ~CVerticalMainMenu() override;

    virtual void onTick();
    // Takes the entry whose panel is to count as open; null means no panel is expanded.
    virtual void setExpandedItem(IVerticalMainMenuItem* item);
    peru::P<IVerticalMainMenuItem> getExpandedItem();

    // CMenuBase / CWindow
    void onMouseLeave(int x, int y) override;
    // Both timers arrive here, so the id (TICK_TIMER_ID is 17) tells which handler should run.
    void onTimer(UINT_PTR timerId) override;
    void activateItem(IMenuItemBase* item, int x, int y) override;
    void layoutItems() override;
    void setHotItem(IMenuItemBase* item, bool notify) override;
    void paintBackground(HDC hdc, peru::gui::IDraw* draw) override;
    void setBounds(int x, int y, int width, int height) override;
    void setPosition(int x, int y) override;
    void setBackground(IMainMenuImage* image) override;
    int getHighlightTotal() override;
    void clearItems() override;
    bool refreshItems() override;

    // IWindow
    HINSTANCE getInstance() override { return CWindow::getInstance(); }
    void getWindowRectOffset(RECT& rect, POINT offset) override { CWindow::getWindowRectOffset(rect, offset); }
    void getWindowRect(RECT& rect) override { CWindow::getWindowRect(rect); }
    int measureHeight(int width, int* outWidth) override;
    bool isCursorInside() override;

    // ISubMenu
    peru::P<ICategoryMenuItem> addCategory(const char16_t* title, IMainMenuImage* image, IMainMenuImage* background,
                                           int id, const char16_t* name) override;
    peru::P<IMenuItemBase> addItem(const char16_t* title, const char16_t* description, const char16_t* secondText,
                                   IMainMenuImage* icon, IMainMenuImage* arrow, IMainMenuImage* background, int id,
                                   const char16_t* name) override;
    // Unlike CSubMenu, which defines its own updateLayout, the column just reruns layoutItems.
    void updateLayout() override { layoutItems(); }
    void invalidateItems() override { invalidate(); }
    int getItemCount() override { return int(items.size()); }
    int getVisibleItemCount() override { return countVisible(); }
    void arrange(int x, int y, int width, int height, int panelWidth) override;
    Margins getBackgroundMargins() override;

    // IMainMenu
    peru::P<IMainMenuItem> addMainItem(int kind, const char16_t* title, const char16_t* subtitle,
                                       const char16_t* description, IMainMenuImage* image, IMainMenuImage* icon,
                                       IMainMenuImage* arrowImage, IMainMenuImage* entryImage,
                                       IMainMenuImage* leftEdgeImage, IMainMenuImage* leftEdgeOverlay,
                                       IMainMenuImage* rightEdgeImage, IMainMenuImage* rightEdgeOverlay,
                                       int commandId, const char16_t* name) override;
    // A vector, because the same command id can occur in several panels and all matches are
    // wanted.
    std::vector<peru::P<IMenuItemBase>> findItems(int id) override;
    void setMasterBackground(IMasterBackground* background) override;
    void createMasterBackground(peru::gui::IImage* image, HWND window) override;
    void show() override { showWindow(); }
    void hide() override { hideWindow(); }
    void setInt(int index, int32_t value) override { settings->setInt(index, value); }
    void setDouble(int index, double value) override { settings->setDouble(index, value); }
    void setFont(int row, int kind, IFontInfo* font) override { settings->setFont(row, kind, font); }
    // Sets all four fonts of a row at once, unlike setFont, which sets one kind.
    void setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected, IFontInfo* locked) override;
    void setMargins(int index, const Margins& margins) override { settings->setMargins(index, margins); }
    void setString(int index, const char* text) override { settings->setString(index, text); }
    void setSize(int index, const Size& size) override { settings->setSize(index, size); }
    void loadSettings(const TiXmlElement* element) override { settings->loadSettings(element); }
    // These IMainMenu operations have no effect on the vertical menu.
    void clearFavorites(bool, bool) override {}
    void setNavigationImages(int, IMainMenuImage*, IMainMenuImage*) override {}
    int getMenuType() override { return menuType; }
    void openMenuById(int, bool) override {}
    void restoreLastOpenMenu() override {}
    void decrementHighlight(int id) override;
    std::pair<int, int> getPanelAreaPercent() override { return {0, 0}; }

    // IExternalMenuController, as the entries' app
    bool isCommandDisabled(int id) override;
    // CMenuItem::click arrives here with flags 2 for a disabled entry and 4 for an entry with a
    // panel.
    void executeCommand(int id, int flags) override;

    // ISettingsProvider, as the entries' app
    int32_t getInt(int index) override { return settings->getInt(index); }
    double getDouble(int index) override { return settings->getDouble(index); }
    // Not forwarded inline; entries pass their hot and disabled state, e.g. getFont(0, hot, false,
    // disabled) for a title.
    peru::P<IFontInfo> getFont(int row, bool hover, bool selected, bool disabled) override;
    Margins getMargins(int index) override { return settings->getMargins(index); }
    peru::String getString(int index) override { return settings->getString(index); }
    Size getSize(int index) override { return settings->getSize(index); }
    peru::P<IMasterBackground> getMasterBackground() override;

    // The menu keeps ownership; the raw pointer is valid only while the menu lives.
    CSettingsProvider* getSettings() { return settings.get(); }

private:
    // The main entry whose panel is currently open; the tick asks it about the cursor and forwards
    // the panel's tick through it.
    peru::P<IVerticalMainMenuItem> expandedItem;
    UINT_PTR tickTimer = 0;
    // A recursive mutex, so a thread already holding it can lock it again without deadlocking.
    std::recursive_mutex expandLock;
    int nextChildId;
    HWND panelParent;
    // Reference-counted and owned here; every settings call of the entries ends up in this object.
    peru::P<CSettingsProvider> settings;
    IExternalMenuController* controller;
    int menuType;
};

}  // namespace diravazozo5::vmenu
