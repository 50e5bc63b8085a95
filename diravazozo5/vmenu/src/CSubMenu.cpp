/*
 * A panel window of entries shown beside the vertical main column, coloured by a colour-source
 * menu and backed by the main menu's master background. showAt places the panel and starts a slide
 * clock and a timer that only invalidates. paint then either draws plainly or, while sliding,
 * renders the content into an off-screen frame drawn shifted and faded, and ends the slide after
 * slideDuration. Activating an entry or the cursor leaving collapses the main menu's expanded
 * entry, which hides the panel.
 */
#include "diravazozo5/vmenu/CSubMenu.h"

#include <win32/winbase.h>
#include <win32/winuser.h>

#include <algorithm>
#include <cmath>

#include "diravazozo5/vmenu/CCategoryMenuItem.h"
#include "diravazozo5/vmenu/CMenuItem.h"
#include "diravazozo5/vmenu/CVerticalMainMenu.h"
#include "peru/createObject.h"
#include "peru/gui/win32/CDIBDraw.h"

namespace diravazozo5::vmenu {

namespace {

// Margin row that panels pass to layoutEntries and measureEntries; the column passes 0.
constexpr int MARGIN_INDEX = 4;

}  // namespace

CSubMenu::CSubMenu(int id, IVMenuApp* app_, IWindow* parentWindow_, CMenuBase* colourSource_,
                   CVerticalMainMenu* mainMenu_, HWND parentHandle_, DWORD style, int)
    : CMenuBase(parentWindow_->getInstance(), parentHandle_, style, id, *colourSource_),
      parentWindow(parentWindow_),
      colourSource(colourSource_),
      mainMenu(mainMenu_),
      app(app_) {}

peru::P<ICategoryMenuItem> CSubMenu::addCategory(const char16_t* title, IMainMenuImage* image, IMainMenuImage*,
                                                 int id, const char16_t* name) {
    auto item = peru::createObject<CCategoryMenuItem>(__FILE__, __LINE__, app, title, image, id, name);
    append(item.get());
    return item;
}

peru::P<IMenuItemBase> CSubMenu::addItem(const char16_t* title, const char16_t* description, const char16_t*,
                                         IMainMenuImage* icon, IMainMenuImage* arrow, IMainMenuImage* background,
                                         int id, const char16_t* name) {
    auto item = peru::createObject<CMenuItem>(__FILE__, __LINE__, this, app, title, description, icon, arrow,
                                              background, id, name);
    append(item.get());
    return item;
}

void CSubMenu::layoutItems() { layoutEntries(app, MARGIN_INDEX); }

int CSubMenu::measureHeight(int width_, int* outWidth) { return measureEntries(app, MARGIN_INDEX, width_, outWidth); }

void CSubMenu::updateLayout() {
    layoutItems();
    RECT client{};
    GetClientRect(windowHandle, &client);
    const int clientWidth = client.right - client.left;
    setBounds(0, 0, clientWidth, measureHeight(clientWidth, nullptr));
}

// Only the origin and panelWidth count, and the height is measured at that width, so arrange(0, 0,
// 0, 0, 200) gives a panel 200 wide.
void CSubMenu::arrange(int left, int top, int, int, int panelWidth) {
    setBounds(left, top, panelWidth, measureHeight(panelWidth, nullptr));
}

Margins CSubMenu::getBackgroundMargins() { return background ? background->getMargins() : Margins{}; }

// Zeroing slideStart makes a paint during a slide take the whole GetTickCount64 value as elapsed,
// which ends the slide unless that value is within slideDuration.
void CSubMenu::setBounds(int left, int top, int width_, int height_) {
    x = left;
    y = top;
    width = width_;
    height = height_;
    slideStart = 0;
    MoveWindow(windowHandle, left, top, width_, height_, TRUE);
    layoutItems();
}

void CSubMenu::getRect(RECT& rect) { rect = RECT{x, y, x + width, y + height}; }

// Hot and pressed state left from an earlier opening is cleared first. animationState is set
// before showWindow so that the first paint takes the sliding path.
void CSubMenu::showAt(int screenX, int screenY) {
    setHotItem(nullptr, true);
    setPressedItem(nullptr);
    POINT point{screenX, screenY};
    ScreenToClient(parentHandle, &point);
    setPosition(point.x, point.y);
    animationState = 1;
    showWindow();
    slideStart = GetTickCount64();
    slideTimer = SetTimer(windowHandle, SLIDE_TIMER_ID, slideInterval, nullptr);
}

// The timer only repaints; paint advances the slide and is what kills the timer.
void CSubMenu::onTimer(UINT_PTR timerId) {
    if (timerId != slideTimer) return;
    animationState = 1;
    invalidate();
}

// Quartic ease-out from half the width at t = 0 to the full width at t = 1, rounded by the added
// 0.5. For width 200 and t = 0.25: (1 - 0.75^4) * 100 + 100.5 = 168.86, so the offset is 168.
int CSubMenu::slideOffset(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double full = width;
    const double value = (1.0 - std::pow(t - 1.0, 4)) * full * 0.5 + full * 0.5 + 0.5;
    return std::clamp(int(value), 0, width);
}

// Squaring keeps the frame faint early in the slide: t = 0.5 gives 0.25.
double CSubMenu::slideOpacity(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t;
}

void CSubMenu::paintContent(HDC hdc, peru::gui::IDraw* draw) {
    CMenuBase::paintBackground(hdc, draw);
    paintEntries(draw);
}

// Screen coordinates are used so the master background is sampled where the panel sits on screen.
void CSubMenu::paint(HDC hdc, peru::gui::IDraw* draw) {
    RECT screen{};
    getWindowRect(screen);
    const int w = screen.right - screen.left;
    const int h = screen.bottom - screen.top;
    peru::P<IMasterBackground> master = mainMenu->getMasterBackground();
    if (animationState == 0) {
        if (master) paintMasterPart(master.get(), draw, screen.left, screen.top, w, h);
        paintContent(hdc, draw);
        return;
    }
    const uint64_t elapsed = GetTickCount64() - slideStart;
    // The last frame still draws with t above 1, which the clamps turn into full offset and full
    // opacity.
    if (elapsed > slideDuration) {
        animationState = 0;
        KillTimer(windowHandle, slideTimer);
    }
    if (master) paintMasterPart(master.get(), draw, screen.left, screen.top, w, h);
    peru::P<peru::gui::win32::CDIBDraw> frame = peru::gui::win32::createDibDrawing(w, h);
    // Without a frame, only the master background is drawn this time.
    if (!frame) return;
    const double t = double(elapsed) / double(slideDuration);
    // The shift runs from minus half the width up to 0; width 200 at t = 0.25 gives 168 - 200 =
    // -32.
    const int shift = slideOffset(t) - width;
    if (master) paintMasterPart(master.get(), frame.get(), screen.left + shift, screen.top, w, h);
    paintContent(frame->getDC(), frame.get());
    // Restoring the saved state keeps the fade opacity off any later drawing.
    peru::P<peru::gui::IDrawState> state = draw->saveState();
    draw->setOpacity(slideOpacity(t));
    draw->drawImage(peru::gui::CPoint(shift, 0), frame->getImage().get(), nullptr, false);
    draw->restoreState(state.get());
}

// Collapsing the main menu's expanded entry is what closes this panel after a click.
void CSubMenu::activateItem(IMenuItemBase* item, int itemX, int itemY) {
    item->click(itemX, itemY);
    mainMenu->setExpandedItem(nullptr);
    mainMenu->invalidate();
}

void CSubMenu::onMouseLeave(int leaveX, int leaveY) {
    mainMenu->setExpandedItem(nullptr);
    mainMenu->onMouseLeave(-1, -1);
    mainMenu->invalidate();
    CWindow::onMouseLeave(leaveX, leaveY);
}

void CSubMenu::onTick() {
    // Clears a hot entry left stranded when the cursor is off this window without a leave message.
    if (hotItem && !CWindow::isCursorInside()) setHotItem(nullptr, true);
}

}  // namespace diravazozo5::vmenu
