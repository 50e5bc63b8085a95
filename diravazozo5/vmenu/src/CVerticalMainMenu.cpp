/*
 * The vertical main column: a menu window of headers, plain entries and main entries, where each
 * main entry owns a CSubMenu panel parented to panelParent. At most one entry is expanded at a
 * time, under a recursive lock. Hovering an entry with a sub menu expands it, a notified hover on
 * another entry collapses it, and a periodic tick collapses it once the cursor is off both the
 * column and the panel. Fonts, DPI scale and the master background live in a settings object that
 * panels reach through this menu, and commands go to the external controller.
 */
#include "diravazozo5/vmenu/CVerticalMainMenu.h"

#include <win32/winuser.h>

#include "diravazozo5/menuVariants.h"
#include "diravazozo5/vmenu/CCategoryMenuItem.h"
#include "diravazozo5/vmenu/CMainMenuItem.h"
#include "diravazozo5/vmenu/CMenuItem.h"
#include "diravazozo5/vmenu/CSubMenu.h"
#include "peru/createObject.h"
#include "skinGuards.h"

namespace diravazozo5::vmenu {

namespace {

// Margin row for the column; panels pass 4.
constexpr int MARGIN_INDEX = 0;

}  // namespace

CVerticalMainMenu::CVerticalMainMenu(int menuType_, IExternalMenuController* controller_, HINSTANCE instance,
                                     HWND parent, HWND panelParent_, COLORREF backgroundColour_,
                                     COLORREF hoverColour_, COLORREF thirdColour_, int id, int)
    : CMenuBase(instance, parent, WS_CHILD, id, backgroundColour_, hoverColour_, thirdColour_),
      nextChildId(id + 1),
      panelParent(panelParent_),
      controller(controller_),
      menuType(menuType_) {
    // This tick is what closes a panel when the cursor leaves without any leave message reaching
    // the menu.
    tickTimer = SetTimer(windowHandle, TICK_TIMER_ID, TICK_INTERVAL, nullptr);
    settings = peru::createObject<CSettingsProvider>(__FILE__, __LINE__, 1);
    // The scale is system DPI over 96, so 144 DPI gives 1.5.
    settings->setScale(systemDpi() / 96.0);
}

CVerticalMainMenu::~CVerticalMainMenu() {
    clearItems();
    KillTimer(windowHandle, tickTimer);
    expandedItem = nullptr;
    hotItem = nullptr;
    pressedItem = nullptr;
}

peru::P<IVerticalMainMenuItem> CVerticalMainMenu::getExpandedItem() {
    // The lock is recursive because onTick holds it while calling setExpandedItem and
    // isCursorInside, which take it again.
    std::lock_guard<std::recursive_mutex> guard(expandLock);
    return expandedItem;
}

void CVerticalMainMenu::setExpandedItem(IVerticalMainMenuItem* item) {
    std::lock_guard<std::recursive_mutex> guard(expandLock);
    // Passing the current entry again does nothing, so its panel is not shown a second time.
    if (item == expandedItem.get()) return;
    // The old panel is hidden before the new one is shown. Only IMainMenuItem entries have panels;
    // other entries are just recorded.
    if (auto* old = dynamic_cast<IMainMenuItem*>(expandedItem.get())) old->hideSubMenu();
    expandedItem = item;
    if (auto* opened = dynamic_cast<IMainMenuItem*>(item)) opened->showSubMenu();
    // Repaints only when nothing stays expanded and nothing is hot.
    if (!item && !hotItem) invalidate();
}

void CVerticalMainMenu::setHotItem(IMenuItemBase* item, bool notify) {
    if (item == hotItem.get()) return;
    CMenuBase::setHotItem(item, notify);
    // After the base records the hot entry, an entry with a sub menu is expanded, and a notified
    // hover on any other entry collapses the panel. Clearing the hot entry to null leaves the
    // panel open so the cursor can cross onto it; the tick decides later.
    if (hotItem && hotItem->hasSubMenu()) {
        setExpandedItem(dynamic_cast<IVerticalMainMenuItem*>(hotItem.get()));
    } else if (notify && item) {
        setExpandedItem(nullptr);
    }
}

void CVerticalMainMenu::activateItem(IMenuItemBase* item, int x, int y) {
    item->click(x, y);
    setExpandedItem(nullptr);
}

void CVerticalMainMenu::layoutItems() { layoutEntries(this, MARGIN_INDEX); }

void CVerticalMainMenu::setBounds(int x, int y, int width, int height) { CMenuBase::setBounds(x, y, width, height); }

void CVerticalMainMenu::setPosition(int x, int y) { CWindow::setPosition(x, y); }

void CVerticalMainMenu::setBackground(IMainMenuImage* image) { CMenuBase::setBackground(image); }

int CVerticalMainMenu::getHighlightTotal() { return CMenuBase::getHighlightTotal(); }

void CVerticalMainMenu::clearItems() { CMenuBase::clearItems(); }

bool CVerticalMainMenu::refreshItems() { return CMenuBase::refreshItems(); }

int CVerticalMainMenu::measureHeight(int width, int* outWidth) {
    return measureEntries(this, MARGIN_INDEX, width, outWidth);
}

bool CVerticalMainMenu::isCursorInside() {
    // The open panel counts as inside, so moving the cursor onto it keeps it open.
    if (CWindow::isCursorInside()) return true;
    std::lock_guard<std::recursive_mutex> guard(expandLock);
    return expandedItem && expandedItem->isCursorOverSubMenu();
}

void CVerticalMainMenu::onTimer(UINT_PTR timerId) {
    if (timerId == tickTimer) onTick();
}

void CVerticalMainMenu::onTick() {
    // This test covers the column only and just clears the hot entry. The lock is then held across
    // the expanded check and the collapse.
    if (hotItem && !CWindow::isCursorInside()) setHotItem(nullptr, true);
    std::lock_guard<std::recursive_mutex> guard(expandLock);
    if (!expandedItem) return;
    // Inside the column or the panel, the tick is forwarded to the panel. Anywhere else the panel
    // collapses, for example after the cursor jumps off every window.
    if (isCursorInside()) {
        expandedItem->tickSubMenu();
    } else {
        setExpandedItem(nullptr);
    }
}

void CVerticalMainMenu::onMouseLeave(int x, int y) {
    CWindow::onMouseLeave(x, y);
    // With a null item, setHotItem leaves the expanded panel open; the tick closes it if the
    // cursor does not reach the panel.
    setHotItem(nullptr, true);
    invalidate();
}

void CVerticalMainMenu::paintBackground(HDC hdc, peru::gui::IDraw* draw) {
    peru::P<IMasterBackground> master = getMasterBackground();
    // Without a master background nothing is painted here, not even the base background.
    if (!master) return;
    RECT screen{};
    getWindowRect(screen);
    // Sampling at the window's screen rectangle lets the column and its panels use one image, each
    // at its own screen position.
    paintMasterPart(master.get(), draw, screen.left, screen.top, screen.right - screen.left,
                    screen.bottom - screen.top);
    CMenuBase::paintBackground(hdc, draw);
}

peru::P<ICategoryMenuItem> CVerticalMainMenu::addCategory(const char16_t* title, IMainMenuImage* image,
                                                          IMainMenuImage*, int id, const char16_t* name) {
    auto item = peru::createObject<CCategoryMenuItem>(__FILE__, __LINE__, this, title, image, id, name);
    append(item.get());
    return item;
}

peru::P<IMenuItemBase> CVerticalMainMenu::addItem(const char16_t* title, const char16_t* description,
                                                  const char16_t*, IMainMenuImage* icon, IMainMenuImage* arrow,
                                                  IMainMenuImage* background_, int id, const char16_t* name) {
    auto item = peru::createObject<CMenuItem>(__FILE__, __LINE__, this, this, title, description, icon, arrow,
                                              background_, id, name);
    append(item.get());
    return item;
}

void CVerticalMainMenu::arrange(int x, int y, int, int, int panelWidth) {
    setBounds(x, y, panelWidth, measureHeight(panelWidth, nullptr));
}

Margins CVerticalMainMenu::getBackgroundMargins() { return background ? background->getMargins() : Margins{}; }

peru::P<IMainMenuItem> CVerticalMainMenu::addMainItem(int, const char16_t* title, const char16_t* subtitle,
                                                      const char16_t*, IMainMenuImage* image, IMainMenuImage* icon,
                                                      IMainMenuImage* arrowImage, IMainMenuImage*, IMainMenuImage*,
                                                      IMainMenuImage*, IMainMenuImage*, IMainMenuImage*,
                                                      int commandId, const char16_t* name) {
    // nextChildId starts at id + 1 and is bumped first, so a column with id 5 gives its first
    // panel 7 and its second 8.
    ++nextChildId;
    // The column serves as the panel's app, parent window, colour source and main menu, while the
    // panel's window sits under panelParent.
    auto panel = peru::createObject<CSubMenu>(__FILE__, __LINE__, nextChildId, this, this, this, this, panelParent,
                                              WS_CHILD, 1);
    auto item = peru::createObject<CMainMenuItem>(__FILE__, __LINE__, this, this, this, panel.get(), title, subtitle,
                                                  icon, arrowImage, image, commandId, name);
    append(item.get());
    return item;
}

// Always returns one element, which is null when the id is unknown; the tests also find panel
// entries this way.
std::vector<peru::P<IMenuItemBase>> CVerticalMainMenu::findItems(int id) { return {findItem(id)}; }

void CVerticalMainMenu::setMasterBackground(IMasterBackground* master) { settings->setMasterBackground(master); }

void CVerticalMainMenu::createMasterBackground(peru::gui::IImage* image, HWND window) {
    settings->createMasterBackground(image, window);
}

void CVerticalMainMenu::setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected,
                                 IFontInfo* locked) {
    settings->setFonts(row, normal, hover, selected, locked);
}

void CVerticalMainMenu::decrementHighlight(int id) {
    for (auto& item : findItems(id)) {
        // Counts never go below zero: a count of 2 after three calls ends at 0.
        if (item && item->getHighlightCount() > 0) item->setHighlightCount(item->getHighlightCount() - 1);
    }
}

// Without a controller, every command counts as enabled.
bool CVerticalMainMenu::isCommandDisabled(int id) { return controller ? controller->isCommandDisabled(id) : false; }

void CVerticalMainMenu::executeCommand(int id, int flags) {
    if (!controller) return;
    // Menu type 2 adds bit 0, so flags 2 and 4 arrive as 3 and 5.
    controller->executeCommand(id, menuType == 2 ? flags | 1 : flags);
}

peru::P<IFontInfo> CVerticalMainMenu::getFont(int row, bool hover, bool selected, bool disabled) {
    return settings->getFont(row, hover, selected, disabled);
}

peru::P<IMasterBackground> CVerticalMainMenu::getMasterBackground() {
    return settings ? settings->getMasterBackground() : nullptr;
}

peru::P<IMainMenu> createVerticalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                          HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                          COLORREF colour3, int controlId) {
    return peru::createObject<CVerticalMainMenu>(__FILE__, __LINE__, menuType, controller, instance, parent,
                                                 panelParent, colour1, colour2, colour3, controlId, 1);
}

}  // namespace diravazozo5::vmenu
