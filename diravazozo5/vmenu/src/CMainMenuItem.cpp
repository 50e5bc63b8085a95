/*
 * A main entry of the column: a CMenuItem of the main kind linked to one panel. Layout, refresh,
 * id search and the highlight count all pass on to that panel, and fourthState reports whether the
 * panel is visible, so the entry's pictures can show the open state. showSubMenu places the panel
 * beside the column window; hiding, the tick and the cursor test just forward, and each returns a
 * neutral value without a panel.
 */
#include "diravazozo5/vmenu/CMainMenuItem.h"

#include <win32/winuser.h>

#include "diravazozo5/vmenu/CSubMenu.h"

namespace diravazozo5::vmenu {

CMainMenuItem::CMainMenuItem(IWindow* menuWindow_, CMenuBase* owner_, IVMenuApp* app_, CSubMenu* subMenu_,
                             const char16_t* title_, const char16_t* description_, IMainMenuImage* icon_,
                             IMainMenuImage* arrowImage_, IMainMenuImage* backgroundImage_, int id_,
                             const char16_t* name_)
    : CMenuItem(true, owner_, app_, title_, description_, icon_, arrowImage_, backgroundImage_, id_, name_),
      subMenu(subMenu_),
      menuWindow(menuWindow_) {}

CMainMenuItem::~CMainMenuItem() = default;

bool CMainMenuItem::fourthState() { return subMenu && subMenu->isWindowVisible(); }

void CMainMenuItem::prepare() {
    if (subMenu) subMenu->updateLayout();
    CMenuItem::prepare();
}

// Only the panel's entries are refreshed; without a panel it reports no change.
bool CMainMenuItem::refresh() { return subMenu ? subMenu->refreshItems() : false; }

peru::P<IMenuItemBase> CMainMenuItem::findItem(int wanted) {
    if (wanted == id) return this;
    return subMenu ? subMenu->findItem(wanted) : nullptr;
}

// The panel's total sums the counts of its visible entries.
int CMainMenuItem::getHighlightCount() { return subMenu ? subMenu->getHighlightTotal() : 0; }

// Places the panel right of the column, overlapping it by one pixel, with
// its first entry level with this entry, kept inside the parent window.
bool CMainMenuItem::showSubMenu() {
    // Returns false when the panel is already shown, so the slide is not restarted.
    if (!subMenu || subMenu->isWindowVisible()) return false;
    RECT parent{}, column{}, panel{};
    subMenu->getParentWindowRect(parent);
    menuWindow->getWindowRect(column);
    subMenu->getWindowRect(panel);
    const int panelHeight = panel.bottom - panel.top;
    // The panel's top margin is subtracted so its first entry lines up: column top 100, entry y
    // 40, top margin 8 give 132.
    int y = column.top + rect.y - app->getMargins(4).top;
    // Past the parent's bottom less 2 pixels it moves up: bottom 600, height 300, y 400 gives 298,
    // but never above the parent's top plus 2.
    if (parent.bottom - 2 < panelHeight + y) {
        y = parent.bottom - 2 - panelHeight;
        if (y < parent.top + 2) y = parent.top + 2;
    }
    subMenu->showAt(column.right - 1, y);
    return true;
}

void CMainMenuItem::hideSubMenu() {
    if (subMenu) subMenu->hideWindow();
}

peru::P<ISubMenu> CMainMenuItem::getSubMenu() { return subMenu.get(); }

void CMainMenuItem::tickSubMenu() {
    if (subMenu) subMenu->onTick();
}

bool CMainMenuItem::isCursorOverSubMenu() { return subMenu ? subMenu->isCursorInside() : false; }

}  // namespace diravazozo5::vmenu
