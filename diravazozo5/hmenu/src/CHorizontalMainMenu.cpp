/*
 * Draws a horizontal carousel of main-menu tiles, each owning a drop-down panel, plus one shared
 * description window beside the panels. arrange and setBounds turn the parent size into a strip, a
 * panel area and a description area, and layoutItems then places each visible tile one cell apart.
 * Clicks, the wheel and openMenuById all go through selectItem and activateItem to rotateTo.
 * rotateTo starts a timer whose repaints call advanceRotation; when the rotation ends, paint posts
 * MSG_OPEN_CURRENT and the window procedure opens the new tile's panel. m_openLock guards the
 * opening and closing of m_currentItem, while m_stateLock guards the rotation indexes and tile
 * positions.
 */
#include "diravazozo5/hmenu/CHorizontalMainMenu.h"

#include <win32/winbase.h>
#include <win32/winuser.h>

#include <algorithm>

#include "diravazozo5/hmenu/animation.h"
#include "diravazozo5/lastOpenMenu.h"
#include "hmenuText.h"
#include "itemDrawing.h"
#include "masterPart.h"
#include "peru/CException.h"
#include "peru/CMutexLock.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

namespace {

// Maps any index into [0, count), for example wrapIndex(-1, 5) = 4; an empty list yields 0.
int wrapIndex(int index, int count) {
    if (count <= 0) return 0;
    index %= count;
    return index < 0 ? index + count : index;
}

} // namespace

// Child controls take ids after controlId; the settings provider is adopted, so this object owns
// the only reference created here.
CHorizontalMainMenu::CHorizontalMainMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                         HWND /*ignoredWindow*/, HWND parent, COLORREF /*ignoredColor1*/,
                                         COLORREF /*ignoredColor2*/, int /*reserved*/, int controlId)
    : CWindow(instance, parent, 0, WS_CHILD, controlId, 200), m_nextChildId(controlId + 1), m_parentHwnd(parent),
      m_openLock(peru::createMutex()), m_stateLock(peru::createMutex()),
      m_settings(new CSettingsProvider(1), peru::adoptRef), m_controller(controller), m_menuType(menuType) {}

CHorizontalMainMenu::~CHorizontalMainMenu() {
    // Stops the rotation timer so it cannot fire for this window after destruction.
    if (m_rotationTimer) KillTimer(getHandle(), m_rotationTimer);
    m_hoverItem = nullptr;
    m_currentItem = nullptr;
    m_previousItem = nullptr;
    m_description = nullptr;
    m_favourites = nullptr;
    m_entries.clear();
    m_settings = nullptr;
    m_background = nullptr;
}

// ---- filling ----

peru::P<IMainMenuItem> CHorizontalMainMenu::addMainItem(
    int kind, const char16_t* title, const char16_t* /*subtitle*/, const char16_t* description, IMainMenuImage* image,
    IMainMenuImage* /*icon*/, IMainMenuImage* /*arrowImage*/, IMainMenuImage* entryImage,
    IMainMenuImage* leftEdgeImage, IMainMenuImage* leftEdgeOverlay, IMainMenuImage* rightEdgeImage,
    IMainMenuImage* rightEdgeOverlay, int commandId, const char16_t* /*name*/) {
    // Every tile's panel takes a fresh child id, and the description control takes one more, but
    // only once.
    ++m_nextChildId;
    peru::P<CSubMenu> panel;
    // Kind 1 builds the favourites panel, which also receives navigation image kind 2; a later
    // kind-1 item replaces the m_favourites reference.
    if (kind == 1) {
        peru::P<CFavoritesSubMenu> favourites(
            new CFavoritesSubMenu(this, this, m_parentHwnd, 1, entryImage, m_nextChildId, WS_CHILD), peru::adoptRef);
        favourites->setImages(2, m_navImages[2].first, m_navImages[2].second);
        // A failed favourites load is dropped so the tile is still added, with whatever the panel
        // holds.
        try {
            favourites->load();
        } catch (const peru::CException&) {
        }
        m_favourites = favourites;
        panel = favourites;
    } else {
        panel = peru::P<CSubMenu>(new CSubMenu(this, this, m_parentHwnd, kind, entryImage, m_nextChildId, WS_CHILD),
                                  peru::adoptRef);
    }
    // Panels copy the navigation images set so far; setNavigationImages calls made after this do
    // not reach existing panels.
    panel->setImages(0, m_navImages[0].first, m_navImages[0].second);
    panel->setImages(1, m_navImages[1].first, m_navImages[1].second);
    peru::P<CMainMenuItem> tile(new CMainMenuItem(this, panel, textOf(title), textOf(description), image, leftEdgeImage,
                                                  leftEdgeOverlay, rightEdgeImage, rightEdgeOverlay, commandId),
                                peru::adoptRef);
    // The position stays default until layoutItems places the tile.
    m_entries.push_back(MainItemEntry{tile, CarouselPosition{}});
    if (!m_description) {
        ++m_nextChildId;
        m_description = peru::P<CDescriptionControl>(
            new CDescriptionControl(this, this, m_parentHwnd, nullptr, m_nextChildId, WS_CHILD), peru::adoptRef);
    }
    return peru::P<IMainMenuItem>(tile.get());
}

std::vector<peru::P<IMenuItemBase>> CHorizontalMainMenu::findItems(int id) {
    std::vector<peru::P<IMenuItemBase>> found;
    for (const MainItemEntry& entry : m_entries) {
        peru::P<IMenuItemBase> item = entry.tile->findItem(id);
        if (item) found.push_back(item);
    }
    return found;
}

// Skips only the tile whose panel is the favourites panel; other tiles are searched as in
// findItems.
std::vector<peru::P<IMenuItemBase>> CHorizontalMainMenu::findItemsOutsideFavourites(int id) {
    std::vector<peru::P<IMenuItemBase>> found;
    for (const MainItemEntry& entry : m_entries) {
        if (m_favourites && entry.tile->getPanel() == m_favourites) continue;
        peru::P<IMenuItemBase> item = entry.tile->findItem(id);
        if (item) found.push_back(item);
    }
    return found;
}

peru::P<ICategoryMenuItem> CHorizontalMainMenu::addCategory(const char16_t*, IMainMenuImage*, IMainMenuImage*, int,
                                                            const char16_t*) {
    // Categories and loose items are not supported here; entries come only from addMainItem.
    return nullptr;
}

peru::P<IMenuItemBase> CHorizontalMainMenu::addItem(const char16_t*, const char16_t*, const char16_t*,
                                                    IMainMenuImage*, IMainMenuImage*, IMainMenuImage*, int,
                                                    const char16_t*) {
    return nullptr;
}

// Leaves the description control, settings and rotation indexes untouched.
void CHorizontalMainMenu::clearItems() {
    m_hoverItem = nullptr;
    m_currentItem = nullptr;
    m_previousItem = nullptr;
    m_favourites = nullptr;
    m_entries.clear();
}

int CHorizontalMainMenu::getItemCount() { return static_cast<int>(m_entries.size()); }
int CHorizontalMainMenu::getVisibleItemCount() { return m_visibleCount; }
int CHorizontalMainMenu::measureHeight(int, int*) { return 0; }
void CHorizontalMainMenu::setBackground(IMainMenuImage* image) { m_background = image; }
Margins CHorizontalMainMenu::getBackgroundMargins() { return m_background ? m_background->getMargins() : Margins{}; }
// Always reports 1, whatever menuType was passed to the constructor.
int CHorizontalMainMenu::getMenuType() { return 1; }
void CHorizontalMainMenu::setPosition(int, int) {}

int CHorizontalMainMenu::getHighlightTotal() {
    int total = 0;
    for (CMainMenuItem* tile : visibleTiles()) total += tile->getHighlightCount();
    return total;
}

bool CHorizontalMainMenu::refreshItems() {
    bool changed = false;
    // Putting refresh() before || makes every tile refresh, even after an earlier one reported a
    // change.
    for (const MainItemEntry& entry : m_entries) changed = entry.tile->refresh() || changed;
    if (changed) invalidate();
    return changed;
}

void CHorizontalMainMenu::decrementHighlight(int id) {
    for (const peru::P<IMenuItemBase>& item : findItems(id)) {
        const int count = item->getHighlightCount();
        // Each matching item loses one highlight, never going below zero.
        if (count > 0) item->setHighlightCount(count - 1);
    }
}

// The pair is (panel right edge, panel top), as percentages of the parent that setBounds computes.
std::pair<int, int> CHorizontalMainMenu::getPanelAreaPercent() { return {m_panelRightPercent, m_panelTopPercent}; }

void CHorizontalMainMenu::setNavigationImages(int kind, IMainMenuImage* image, IMainMenuImage* hoverImage) {
    // Only kinds 0 to 2 exist; anything else is ignored.
    if (kind < 0 || kind > 2) return;
    m_navImages[kind] = {peru::P<IMainMenuImage>(image), peru::P<IMainMenuImage>(hoverImage)};
}

// ---- settings ----

void CHorizontalMainMenu::setMasterBackground(IMasterBackground* background) {
    m_settings->setMasterBackground(background);
}
void CHorizontalMainMenu::createMasterBackground(peru::gui::IImage* image, HWND window) {
    m_settings->createMasterBackground(image, window);
}
void CHorizontalMainMenu::setInt(int index, int32_t value) {
    // Rotation and scroll durations below 240 are raised to 240 before being stored.
    if ((index == INT_ROTATION_DURATION || index == INT_SCROLL_DURATION) && value < 240) value = 240;
    m_settings->setInt(index, value);
    // Only the most-used switch needs more: the favourites panel reloads its settings and the
    // layout is rebuilt.
    if (index != INT_MOST_USED_ENABLED || !m_favourites) return;
    m_favourites->reloadSettings();
    updateLayout();
    invalidate();
}
void CHorizontalMainMenu::setDouble(int index, double value) { m_settings->setDouble(index, value); }
void CHorizontalMainMenu::setFont(int row, int kind, IFontInfo* font) { m_settings->setFont(row, kind, font); }
void CHorizontalMainMenu::setFonts(int row, IFontInfo* normal, IFontInfo* hover, IFontInfo* selected,
                                   IFontInfo* locked) {
    m_settings->setFonts(row, normal, hover, selected, locked);
}
void CHorizontalMainMenu::setMargins(int index, const Margins& margins) { m_settings->setMargins(index, margins); }
void CHorizontalMainMenu::setString(int index, const char* text) { m_settings->setString(index, text); }
void CHorizontalMainMenu::setSize(int index, const Size& size) { m_settings->setSize(index, size); }
void CHorizontalMainMenu::loadSettings(const TiXmlElement* element) { m_settings->loadSettings(element); }

int32_t CHorizontalMainMenu::getInt(int index) { return m_settings->getInt(index); }
double CHorizontalMainMenu::getDouble(int index) { return m_settings->getDouble(index); }
peru::P<IFontInfo> CHorizontalMainMenu::getFont(int row, bool hover, bool selected, bool disabled) {
    return m_settings->getFont(row, hover, selected, disabled);
}
Margins CHorizontalMainMenu::getMargins(int index) { return m_settings->getMargins(index); }
peru::String CHorizontalMainMenu::getString(int index) { return m_settings->getString(index); }
Size CHorizontalMainMenu::getSize(int index) { return m_settings->getSize(index); }
peru::P<IMasterBackground> CHorizontalMainMenu::getMasterBackground() {
    // Guards against the destructor having already released the settings.
    return m_settings ? m_settings->getMasterBackground() : nullptr;
}

// ---- controller and favourites ----

bool CHorizontalMainMenu::isCommandDisabled(int id) { return m_controller && m_controller->isCommandDisabled(id); }

void CHorizontalMainMenu::executeCommand(int id, int flags) {
    // The use is counted before the command runs; closing the panel and relaying out pick up any
    // change in the favourites listing.
    if (m_favourites) m_favourites->countUse(id);
    if (m_controller) m_controller->executeCommand(id, flags);
    closeSubMenu();
    updateLayout();
    invalidate();
}

void CHorizontalMainMenu::clearFavorites(bool mostUsed, bool favorites) {
    if (m_favourites) m_favourites->clearLists(mostUsed, favorites);
    updateLayout();
    invalidate();
}

// Needs both the setting and the fit test from setBounds.
bool CHorizontalMainMenu::descriptionShown() { return getInt(INT_DESCRIPTION_SHOWN) != 0 && m_descriptionFits; }

void CHorizontalMainMenu::showDescription(IMenuItemBase* item, bool useCurrent) {
    if (!descriptionShown() || !m_description) return;
    // A null item, or useCurrent, shows the current tile instead; this may be null when no panel
    // is open.
    if (useCurrent || !item) {
        m_description->showItem(m_currentItem.get());
        return;
    }
    m_description->showItem(item);
}

void CHorizontalMainMenu::favouritesChanged(IMenuItemBase* item) {
    if (m_favourites) m_favourites->addFavorite(item);
    updateLayout();
    invalidate();
}

void CHorizontalMainMenu::postFavouriteToggle(IMenuItemBase* item, bool flag) {
    if (!item) return;
    // Removal is deferred: windowProc handles MSG_REMOVE_FAVORITE later, with the id in wParam and
    // the flag in lParam.
    PostMessageW(getHandle(), MSG_REMOVE_FAVORITE, static_cast<WPARAM>(item->getId()), flag ? 1 : 0);
}

void CHorizontalMainMenu::noteItemAdded(IMenuItemBase* item) {
    // Items with id 0 are never tracked by the favourites panel.
    if (!m_favourites || !item || item->getId() == 0) return;
    m_favourites->markPresent(item);
}

// ---- showing and layout ----

void CHorizontalMainMenu::show() {
    // Reopens the current tile's panel when it was hidden, for example by hide().
    if (m_currentItem && !m_currentItem->isPanelVisible()) openCurrentSubMenu();
    if (m_description && descriptionShown()) m_description->showWindow();
    showWindow();
}

void CHorizontalMainMenu::hide() {
    if (m_currentItem) m_currentItem->hideSubMenu();
    if (m_description) m_description->hideWindow();
    hideWindow();
}

void CHorizontalMainMenu::updateLayout() { layoutItems(); }

void CHorizontalMainMenu::invalidateItems() {
    CWindow::invalidate();
    if (m_currentItem && m_currentItem->getPanel()) m_currentItem->getPanel()->invalidate();
    if (m_description) m_description->invalidate();
}

void CHorizontalMainMenu::invalidate() { invalidateItems(); }

void CHorizontalMainMenu::arrange(int left, int /*top*/, int width, int height, int /*panelWidth*/) {
    // Heights below 5 are ignored. Scale is height/700, so at 700 pixels and zero bar margins one
    // cell is 135 pixels square.
    if (height < 5) return;
    m_parentHeight = height;
    m_parentWidth = width;
    const double scale = height / 700.0;
    m_settings->setScale(scale);
    const Margins bar = getMargins(MARGINS_BAR);
    const int cell = static_cast<int>(135 * scale) - bar.top - bar.bottom;
    m_scrollOffset = cell;
    // Four slots are the base, and each entry beyond five adds one slot while it fits. With 8
    // entries, width 1000 and cell 135, slots grow to 7 (945 ≤ 1000), and the bar is centred at x
    // = left + (1000 - 2·left - 945)/2.
    m_slotCount = 4;
    int extra = static_cast<int>(m_entries.size()) - 5;
    while (extra > 0 && (m_slotCount + 1) * cell <= width) {
        ++m_slotCount;
        --extra;
    }
    const int barWidth = m_slotCount * cell;
    setBounds(left + (width - 2 * left - barWidth) / 2, bar.top + static_cast<int>(171 * scale), barWidth, cell);
}

// Expects arrange to have set the parent size first, because the percentages divide by it.
void CHorizontalMainMenu::setBounds(int x, int y, int width, int height) {
    MoveWindow(getHandle(), x, y, width, height, TRUE);
    m_clientRect = peru::gui::CRect(0, 0, width, height);
    const Margins m0 = getMargins(MARGINS_BAR);
    const Margins m1 = getMargins(MARGINS_TILE);
    const Margins m10 = getMargins(MARGINS_DESCRIPTION);
    // At scale 1, k = 9 - 33 = -24, so a 135-high bar gives a panel width of tile-left-margin +
    // 2·159. The panel area starts under the bar and runs to the parent's bottom.
    const int k = static_cast<int>(9 * m_settings->getScale()) - 33;
    m_panelArea.x = m_scrollOffset + x + m0.left + m1.left + k;
    m_panelArea.y = y + height;
    m_panelArea.height = m_parentHeight - height - y;
    m_panelArea.width = m1.left + 2 * (height - k);
    m_descriptionArea.x = m_panelArea.x + m_panelArea.width + m10.left;
    m_descriptionArea.y = m_panelArea.y + m10.top;
    // The description sits right of the panel, at most three bar heights wide; it counts as
    // fitting only when it gets that full width.
    m_descriptionArea.width =
        std::min(3 * height, width - m10.right - m10.left - m_panelArea.width - m_panelArea.x);
    m_descriptionArea.height = m_parentHeight - m10.bottom - m10.top - height - y;
    m_panelRightPercent =
        static_cast<int>(static_cast<double>(m_panelArea.x + m_panelArea.width) / m_parentWidth * 100);
    m_panelTopPercent = static_cast<int>(static_cast<double>(m_panelArea.y) / m_parentHeight * 100);
    m_descriptionFits = 3 * height <= m_descriptionArea.width;
    if (m_description) {
        if (descriptionShown()) {
            m_description->showWindow();
        } else {
            m_description->hideWindow();
        }
    }
    layoutItems();
}

// The raw pointers stay valid only while m_entries holds the tiles.
std::vector<CMainMenuItem*> CHorizontalMainMenu::visibleTiles() const {
    std::vector<CMainMenuItem*> tiles;
    for (const MainItemEntry& entry : m_entries) {
        if (entry.tile->isVisible()) tiles.push_back(entry.tile);
    }
    return tiles;
}

CHorizontalMainMenu::MainItemEntry* CHorizontalMainMenu::entryOf(CMainMenuItem* tile) {
    for (MainItemEntry& entry : m_entries) {
        if (entry.tile.get() == tile) return &entry;
    }
    return nullptr;
}

void CHorizontalMainMenu::layoutItems() {
    // Skipped while rotating, so the animated positions are not overwritten; advanceRotation calls
    // it again once the rotation ends.
    if (m_rotating) return;
    m_stripRect = inset(m_clientRect, getMargins(MARGINS_BAR));
    const int cell = m_stripRect.height;
    if (cell > 0) {
        m_visibleCount = static_cast<int>(visibleTiles().size());
        // The current tile lands at strip x + m_scrollOffset: with index 2 and cell 135, the first
        // tile starts 135 - 270 = -135 from the strip.
        const int firstX = m_stripRect.x + m_scrollOffset - m_currentIndex * cell;
        int slot = 0;
        for (MainItemEntry& entry : m_entries) {
            if (!entry.tile->isVisible()) continue;
            entry.position.init(firstX + slot++ * cell, m_stripRect.y, cell, cell, m_visibleCount, m_slotCount,
                                m_stripRect.x, m_stripRect.x + m_stripRect.width);
            // Every tile's panel shares the same panel area.
            entry.tile->placePanel(m_panelArea);
        }
    }
    if (!m_description) return;
    if (descriptionShown()) {
        m_description->place(m_descriptionArea.x, m_descriptionArea.y, m_descriptionArea.width,
                             m_descriptionArea.height);
    } else {
        m_description->hideWindow();
    }
}

// ---- carousel ----

CMainMenuItem* CHorizontalMainMenu::hitTest(int x, int y, bool* atEdge) {
    if (atEdge) *atEdge = false;
    if (m_rotating || m_visibleCount <= 0) return nullptr;
    // Both ranges include the strip's first and last pixel.
    if (x < m_stripRect.x || x > m_stripRect.x + m_stripRect.width - 1) return nullptr;
    if (y < m_stripRect.y || y > m_stripRect.y + m_stripRect.height - 1) return nullptr;
    const int cell = m_stripRect.height;
    const int relative = x - m_scrollOffset - m_stripRect.x;
    // Division truncates toward zero, so any point less than a cell left of the current tile gives
    // 0. The added count - 1 maps it to the previous tile: with 5 visible, current 0 and offset
    // 135, x = strip + 50 gives relative -85 and tile 4.
    int index = relative / cell + m_currentIndex;
    if (relative < 0) index += m_visibleCount - 1;
    if (index >= m_visibleCount) index -= m_visibleCount;
    const std::vector<CMainMenuItem*> tiles = visibleTiles();
    if (index < 0 || index >= static_cast<int>(tiles.size())) return nullptr;
    const MainItemEntry* entry = entryOf(tiles[index]);
    if (atEdge) *atEdge = entry->position.atFirstSlot || entry->position.atLastSlot;
    return tiles[index];
}

void CHorizontalMainMenu::selectItem(CMainMenuItem* tile, int x) {
    if (m_rotating || !tile) return;
    const MainItemEntry* entry = entryOf(tile);
    if (!entry) return;
    // Forward when x lies right of the current tile's left edge; callers pass 100000 to force
    // forward, and 1 normally gives backward.
    bool forward = m_scrollOffset + m_clientRect.x + getMargins(MARGINS_BAR).left < x;
    const std::vector<CMainMenuItem*> tiles = visibleTiles();
    // A click on an edge slot moves one step instead. The first slot steps back unless
    // INT_REVERSED is set, the last slot steps forward unless it is set, and the direction
    // follows.
    if (!tiles.empty() && (entry->position.atFirstSlot || entry->position.atLastSlot)) {
        const bool reversed = getInt(INT_REVERSED) != 0;
        const bool next = entry->position.atFirstSlot ? reversed : !reversed;
        const int count = static_cast<int>(tiles.size());
        tile = tiles[wrapIndex(m_currentIndex + (next ? 1 : -1), count)];
        forward = next;
    }
    activateItem(tile, forward);
}

void CHorizontalMainMenu::activateItem(CMainMenuItem* tile, bool forward) {
    const std::vector<CMainMenuItem*> tiles = visibleTiles();
    const auto place = std::find(tiles.begin(), tiles.end(), tile);
    if (place == tiles.end()) return;
    const int index = static_cast<int>(place - tiles.begin());
    // A different tile closes the open panel and rotates to it; the current tile instead toggles
    // its panel.
    if (index != m_currentIndex) {
        closeSubMenu();
        rotateTo(tile, index, forward);
        return;
    }
    // Falls back to the tile at m_currentIndex when closeSubMenu has cleared the current item.
    if (!m_currentItem) m_currentItem = tiles[m_currentIndex];
    if (m_currentItem->isPanelVisible()) {
        closeSubMenu();
    } else {
        openCurrentSubMenu();
    }
}

void CHorizontalMainMenu::rotateTo(CMainMenuItem* tile, int index, bool forward) {
    m_rotationDuration = clampDuration(getInt(INT_ROTATION_DURATION), 240, 5000);
    // Steps are made to follow the requested direction. With 5 visible, going forward from 4 to 1
    // gives -3 + 5 = 2; going backward from 1 to 4 gives 3 - 5 = -2.
    int steps = index - m_currentIndex;
    if (forward && steps < 0) steps += m_visibleCount;
    if (!forward && steps > 0) steps -= m_visibleCount;
    if (steps == 0) return;
    {
        peru::CMutexLock guard(m_stateLock);
        // This assumes m_targetIndex equals m_currentIndex, which holds because advanceRotation
        // sets both and rotations never overlap.
        m_targetIndex = wrapIndex(m_targetIndex + steps, m_visibleCount);
        m_rotating = true;
        m_rotateForward = forward;
        for (MainItemEntry& entry : m_entries) {
            if (entry.tile->isVisible()) entry.position.startRotation(-steps);
        }
    }
    {
        peru::CMutexLock guard(m_openLock);
        // The target becomes current right away; m_previousItem, set by closeSubMenu, still holds
        // the tile being left for edgeStateOf.
        m_currentItem = tile;
    }
    m_rotationStart = GetTickCount64();
    // Each timer tick only repaints; paint then drives advanceRotation.
    m_rotationTimer = SetTimer(getHandle(), ROTATION_TIMER, m_timerInterval, nullptr);
}

// Returns true only on the frame that ends the rotation, and t is left at 0 when no rotation is
// running.
bool CHorizontalMainMenu::advanceRotation(uint64_t now, double& t) {
    t = 0.0;
    if (!m_rotating) return false;
    t = animationFraction(now, m_rotationStart, m_rotationDuration);
    if (now - m_rotationStart < static_cast<uint64_t>(m_rotationDuration)) {
        for (MainItemEntry& entry : m_entries) {
            if (entry.tile->isVisible()) entry.position.moveTo(t);
        }
        return false;
    }
    // At the end, positions snap to their final slots, the index is committed and the current tile
    // is shown pressed.
    KillTimer(getHandle(), m_rotationTimer);
    m_rotationTimer = 0;
    {
        peru::CMutexLock guard(m_stateLock);
        for (MainItemEntry& entry : m_entries) {
            if (entry.tile->isVisible()) entry.position.finish();
        }
        m_targetIndex = wrapIndex(m_targetIndex, m_visibleCount);
        m_currentIndex = m_targetIndex;
        if (m_currentItem) m_currentItem->setPressed(true);
        m_rotating = false;
        m_previousItem = nullptr;
    }
    // Runs after m_rotating is cleared, so the layout is not skipped.
    layoutItems();
    return true;
}

// The tile's paint receives these codes. The checks run in order and the first match wins: 11
// needs a tile that is not previous or current and will not be first.
int CHorizontalMainMenu::edgeStateOf(const MainItemEntry& entry) const {
    const CarouselPosition& position = entry.position;
    if (!m_rotating) {
        if (position.atFirstSlot) return 1;
        if (position.atLastSlot) return 2;
        return 0;
    }
    if (entry.tile == m_previousItem) return m_rotateForward ? 8 : 7;
    if (entry.tile == m_currentItem) return m_rotateForward ? 3 : 4;
    if (position.willBeFirstSlot) return 5;
    if (position.atFirstSlot && position.willBeLastSlot) return 11;
    if (position.willBeLastSlot) return 6;
    if (position.atFirstSlot) return 9;
    if (position.atLastSlot) return 10;
    return 0;
}

void CHorizontalMainMenu::paint(HDC /*hdc*/, peru::gui::IDraw* draw) {
    double t = 0.0;
    // The rotation is advanced before drawing, so tiles paint at this frame's positions.
    const bool rotationEnded = advanceRotation(GetTickCount64(), t);
    paintMasterPart(getMasterBackground(), draw, getHandle());
    if (m_background) {
        peru::P<peru::gui::IImage> picture =
            m_background->getImage(m_clientRect.width, m_clientRect.height, false, false, false, false);
        if (picture) draw->drawImageScaled(m_clientRect, picture, nullptr, true);
    }
    for (const MainItemEntry& entry : m_entries) {
        if (!entry.tile->isVisible()) continue;
        const CarouselPosition& position = entry.position;
        entry.tile->paint(draw, m_stripRect,
                          peru::gui::CRect(position.x, position.y, position.width, position.height), t,
                          edgeStateOf(entry));
    }
    // The panel is opened from a posted message rather than during paint; the handler ignores
    // wParam.
    if (rotationEnded) PostMessageW(getHandle(), MSG_OPEN_CURRENT, static_cast<WPARAM>(m_currentIndex), 0);
}

void CHorizontalMainMenu::getRect(RECT& rect) { GetWindowRect(getHandle(), &rect); }

void CHorizontalMainMenu::onTimer(UINT_PTR timerId) {
    // Only the rotation timer is handled, and it repaints just this window, not the panels.
    if (timerId == ROTATION_TIMER) CWindow::invalidate();
}

// ---- panels ----

void CHorizontalMainMenu::openCurrentSubMenu() {
    {
        peru::CMutexLock guard(m_openLock);
        if (m_currentItem) {
            m_currentItem->setPressed(true);
            m_currentItem->openPanel(m_panelArea);
            // The opened tile's id is saved so restoreLastOpenMenu can reopen it.
            writeLastOpenMenu(this, m_currentItem->getId());
        }
    }
    // Called outside the lock.
    showDescription(m_currentItem, false);
    invalidate();
}

void CHorizontalMainMenu::closeSubMenu() {
    {
        peru::CMutexLock guard(m_openLock);
        // The closed tile is remembered for the next rotation's edge codes.
        m_previousItem = m_currentItem;
        if (m_currentItem) {
            m_currentItem->setPressed(false);
            m_currentItem->hideSubMenu();
        }
        m_currentItem = nullptr;
    }
    invalidate();
}

void CHorizontalMainMenu::highlightCurrentPanel() {
    peru::CMutexLock guard(m_openLock);
    if (m_currentItem) m_currentItem->highlightPanel();
}

void CHorizontalMainMenu::openMenuById(int id, bool toggle) {
    // When the tile is already current, its panel is only opened, or highlighted if toggle is set
    // and it is already open; no rotation happens.
    if (m_currentItem && m_currentItem->getId() == id) {
        if (!m_currentItem->isPanelVisible()) {
            openCurrentSubMenu();
        } else if (toggle) {
            highlightCurrentPanel();
        }
        return;
    }
    for (const MainItemEntry& entry : m_entries) {
        if (entry.tile->getId() != id) continue;
        // The x of 1 normally rotates backward; hidden tiles are not found by activateItem, so
        // nothing happens for them.
        selectItem(entry.tile, 1);
        return;
    }
}

void CHorizontalMainMenu::restoreLastOpenMenu() {
    int id = readLastOpenMenu(this);
    // With no saved id, the first tile is used, but only when a favourites panel exists; otherwise
    // id 0 normally opens nothing.
    if (id == 0 && m_favourites && !m_entries.empty()) id = m_entries.front().tile->getId();
    openMenuById(id, false);
    layoutItems();
}

// ---- input ----

LRESULT CHorizontalMainMenu::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_OPEN_CURRENT) {
        openCurrentSubMenu();
        return 0;
    }
    if (message == MSG_REMOVE_FAVORITE) {
        // wParam carries the item id and lParam the flag from postFavouriteToggle.
        if (m_favourites) m_favourites->removeFavorite(static_cast<int>(wParam), lParam != 0);
        updateLayout();
        invalidate();
        return 0;
    }
    return CWindow::windowProc(message, wParam, lParam);
}

void CHorizontalMainMenu::onMouseMove(int x, int y) {
    CWindow::onMouseMove(x, y);
    CMainMenuItem* hit = hitTest(x, y, nullptr);
    // Repaints only when the hovered tile changes.
    if (hit == m_hoverItem.get()) return;
    if (m_hoverItem) m_hoverItem->setHot(false);
    m_hoverItem = hit;
    if (hit) hit->setHot(true);
    invalidate();
}

void CHorizontalMainMenu::onMouseLeave(int x, int y) {
    CWindow::onMouseLeave(x, y);
    if (m_hoverItem) {
        m_hoverItem->setHot(false);
        m_hoverItem = nullptr;
        invalidate();
    }
    // The description falls back to the current tile.
    showDescription(nullptr, true);
}

void CHorizontalMainMenu::onMouseHover(int x, int y) {
    CWindow::onMouseHover(x, y);
    // Repeated hover events at the same point are ignored.
    if (x == m_lastHoverX && y == m_lastHoverY) return;
    m_lastHoverX = x;
    m_lastHoverY = y;
    bool atEdge = false;
    CMainMenuItem* hit = hitTest(x, y, &atEdge);
    if (!hit) return;
    // Edge tiles show the current tile's description instead of their own.
    if (atEdge) {
        showDescription(nullptr, false);
        return;
    }
    showDescription(hit, false);
}

// A miss gives null, which selectItem ignores.
void CHorizontalMainMenu::onLButtonUp(int x, int y) { selectItem(hitTest(x, y, nullptr), x); }

void CHorizontalMainMenu::onMouseWheel(int /*vertical*/, int /*keys*/, int delta, int /*x*/, int /*y*/) {
    if (m_rotating || m_entries.empty()) return;
    // Only the low 16 bits of delta are used, read as a signed value, to get the wheel's
    // direction.
    const int signedDelta = static_cast<int16_t>(delta);
    int selected = -1;
    // This scans all entries, hidden ones included, and the last one flagged selected wins. When
    // none is flagged, up gives entry 0 and down gives the last entry.
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].position.atSelectedSlot) selected = static_cast<int>(index);
    }
    const int count = static_cast<int>(m_entries.size());
    int target = selected + (signedDelta > 0 ? 1 : -1);
    if (target >= count) target = 0;
    if (target < 0) target = count - 1;
    // An x of 100000 forces forward and 1 normally backward, so the direction follows the wheel.
    selectItem(m_entries[target].tile, signedDelta > 0 ? 100000 : 1);
}

} // namespace diravazozo5::hmenu
