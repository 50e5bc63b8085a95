/*
 * Implements the window behaviour shared by the column and its panels. Mouse handlers hit-test
 * with itemAt and move the hot and pressed marks through setHotItem and setPressedItem, which
 * clear the old entry's flag before setting the new one and repaint. A click is a button release
 * over the same entry that took the press, handed to the subclass's activateItem. setBounds
 * resizes and then runs the subclass's layoutItems, and paint draws the colour fill, the
 * background picture and the visible entries in that order.
 */
#include "diravazozo5/vmenu/CMenuBase.h"

#include <win32/wingdi.h>
#include <win32/winuser.h>

#include <algorithm>

#include "diravazozo5/drawingFunctions.h"

namespace diravazozo5::vmenu {

CMenuBase::CMenuBase(HINSTANCE instance, HWND parent, DWORD style, int id, COLORREF backgroundColour_,
                     COLORREF hoverColour_, COLORREF thirdColour_)
    : CWindow(instance, parent, 0, style, id, 0),
      backgroundColour(backgroundColour_),
      hoverColour(hoverColour_),
      thirdColour(thirdColour_),
      hoverBrush(CreateSolidBrush(hoverColour_)),
      thirdBrush(CreateSolidBrush(thirdColour_)),
      backgroundBrush(CreateSolidBrush(backgroundColour_)),
      hasBorder((style & WS_BORDER) != 0),
      ownsBrushes(true) {}

CMenuBase::CMenuBase(HINSTANCE instance, HWND parent, DWORD style, int id, const CMenuBase& colourSource)
    : CWindow(instance, parent, 0, style, id, 0),
      backgroundColour(colourSource.backgroundColour),
      hoverColour(colourSource.hoverColour),
      thirdColour(colourSource.thirdColour),
      hoverBrush(colourSource.hoverBrush),
      thirdBrush(colourSource.thirdBrush),
      backgroundBrush(colourSource.backgroundBrush),
      hasBorder((style & WS_BORDER) != 0),
      ownsBrushes(false) {}

// Brushes are deleted only by the window that created them; a window built from a colour source
// borrows them, so that source has to outlive it.
CMenuBase::~CMenuBase() {
    items.clear();
    hotItem = nullptr;
    pressedItem = nullptr;
    if (ownsBrushes) {
        DeleteObject(hoverBrush);
        DeleteObject(thirdBrush);
        DeleteObject(backgroundBrush);
    }
}

peru::P<IMainMenuImage> CMenuBase::getBackground() { return background; }

void CMenuBase::setBackground(IMainMenuImage* image) { background = image; }

int CMenuBase::getHighlightTotal() {
    int total = 0;
    // Hidden entries add nothing to the total.
    for (auto& item : items) {
        if (item->isVisible()) total += item->getHighlightCount();
    }
    return total;
}

void CMenuBase::clearItems() { items.clear(); }

bool CMenuBase::refreshItems() {
    bool changed = false;
    // refresh is called before the ||, so every entry refreshes even after an earlier one reported
    // a change.
    for (auto& item : items) changed = item->refresh() || changed;
    if (changed) invalidate();
    return changed;
}

// Each entry searches itself and then its panel; the first match in display order wins.
peru::P<IMenuItemBase> CMenuBase::findItem(int id) {
    for (auto& item : items) {
        if (peru::P<IMenuItemBase> found = item->findItem(id)) return found;
    }
    return nullptr;
}

peru::P<IMenuItemBase> CMenuBase::itemAt(int x, int y) {
    for (auto& item : items) {
        if (!item->isVisible()) continue;
        const peru::CRect rect = item->getRect();
        // Bounds are inclusive: x 0 and width 100 cover 0 to 99. On overlap the earliest visible
        // entry wins.
        if (rect.x <= x && x <= rect.x + rect.width - 1 && rect.y <= y && y <= rect.y + rect.height - 1) return item;
    }
    return nullptr;
}

// The notify flag is ignored here; overrides may use it.
void CMenuBase::setHotItem(IMenuItemBase* item, bool) {
    // Setting the same entry again does not repaint.
    if (item == hotItem.get()) return;
    if (hotItem) hotItem->setHot(false);
    hotItem = item;
    if (hotItem) hotItem->setHot(true);
    invalidate();
}

void CMenuBase::setPressedItem(IMenuItemBase* item) {
    if (item == pressedItem.get()) return;
    if (pressedItem) pressedItem->setPressed(false);
    pressedItem = item;
    if (pressedItem) pressedItem->setPressed(true);
    invalidate();
}

void CMenuBase::onMouseMove(int x, int y) {
    setHotItem(itemAt(x, y).get(), true);
    CWindow::onMouseMove(x, y);
}

void CMenuBase::onMouseEnter(int x, int y) { setHotItem(itemAt(x, y).get(), true); }

void CMenuBase::onLButtonDown(int x, int y) {
    peru::P<IMenuItemBase> hit = itemAt(x, y);
    setHotItem(hit.get(), true);
    setPressedItem(hit.get());
}

void CMenuBase::onLButtonUp(int x, int y) {
    peru::P<IMenuItemBase> hit = itemAt(x, y);
    setHotItem(hit.get(), true);
    // Releasing over a different entry than the pressed one only moves the hot mark.
    if (hit && hit == pressedItem) activateItem(hit.get(), x, y);
}

void CMenuBase::setBounds(int x, int y, int width, int height) {
    CWindow::setBounds(x, y, width, height);
    // Layout follows the resize because layoutEntries reads the new client rectangle.
    layoutItems();
}

void CMenuBase::getRect(RECT& rect) { getWindowRect(rect); }

void CMenuBase::paint(HDC hdc, peru::gui::IDraw* draw) {
    RECT client{};
    GetClientRect(windowHandle, &client);
    // The colour fill covers whatever the background picture and entries leave uncovered.
    FillRect(hdc, &client, backgroundBrush);
    paintBackground(hdc, draw);
    paintEntries(draw);
}

void CMenuBase::paintEntries(peru::gui::IDraw* draw) {
    for (auto& item : items) {
        if (item->isVisible()) item->paint(draw);
    }
}

void CMenuBase::paintBackground(HDC, peru::gui::IDraw* draw) {
    if (!background) return;
    RECT client{};
    GetClientRect(windowHandle, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    peru::P<peru::gui::IImage> picture = background->getImage(width, height, false, false, false, false);
    drawImage(draw, peru::CRect(0, 0, width, height), picture.get(), background->getMargins());
}

bool CMenuBase::paintMasterPart(IMasterBackground* master, peru::gui::IDraw* draw, int x, int y, int width,
                                int height) {
    // The qualified name calls the free function; unqualified it would call this member again.
    return diravazozo5::paintMasterPart(master, draw, x, y, width, height);
}

int CMenuBase::countVisible() {
    return int(std::count_if(items.begin(), items.end(), [](auto& item) { return item->isVisible(); }));
}

int CMenuBase::measureEntries(IVMenuApp* app, int marginIndex, int width, int* outWidth) {
    const Margins m = app->getMargins(marginIndex);
    const int border = hasBorder ? GetSystemMetrics(SM_CXBORDER) : 0;
    const int w = width - 2 * border;
    int height = m.top + m.bottom;
    int maxWidth = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->isVisible()) continue;
        int need = 0;
        // Entries get the width minus borders and side margins: 200 with border 1 and margins 8
        // and 8 gives 198 - 16 = 182.
        height += items[i]->measureHeight(w - m.right - m.left, &need);
        maxWidth = std::max(maxWidth, m.left + m.right + need);
        // The spacing in int 1 is added after every visible entry except when it is the last
        // element of the vector.
        if (i + 1 != items.size()) height += app->getInt(1);
    }
    if (hasBorder) height += 2 * GetSystemMetrics(SM_CYBORDER);
    // The widest entry's need plus side margins and both borders.
    if (outWidth) *outWidth = maxWidth + 2 * border;
    return height;
}

void CMenuBase::layoutEntries(IVMenuApp* app, int marginIndex) {
    for (auto& item : items) {
        // Entries cache text sizes before being measured and placed.
        if (item->isVisible()) item->prepare();
    }
    const Margins m = app->getMargins(marginIndex);
    RECT client{};
    GetClientRect(windowHandle, &client);
    const int width = client.right - m.right - m.left - client.left;
    int y = m.top;
    for (auto& item : items) {
        if (!item->isVisible()) continue;
        const int height = item->measureHeight(width, nullptr);
        item->setRect(m.left, y, width, height);
        // Entries stack from the top margin: top 10, heights 40 and 30, spacing 2 put them at y 10
        // and 52.
        y += height + app->getInt(1);
    }
}

}  // namespace diravazozo5::vmenu
