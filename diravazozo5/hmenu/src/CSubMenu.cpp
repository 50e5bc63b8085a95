/*
 * Implements a submenu panel window holding a list of entries plus optional previous and next
 * scroll buttons. layout sizes every visible entry to the tallest one's height, asks PanelRows for
 * row positions and whether scrolling is needed, and places the buttons above and below the list.
 * The fade-in, scroll and highlight animations share one state value: timers only invalidate the
 * window, and paint calls advanceAnimation to move that state on. Mouse input hit-tests the
 * buttons before the entries, tracks a single hovered entry and turns wheel turns and button
 * clicks into one-row scrolls, and a mutex guards the row offset and slide state while a scroll
 * runs.
 */
#include "diravazozo5/hmenu/CSubMenu.h"

#include <win32/winbase.h>
#include <win32/winuser.h>

#include <algorithm>
#include <utility>

#include "diravazozo5/hmenu/CCategoryMenuItem.h"
#include "diravazozo5/hmenu/animation.h"
#include "drawingState.h"
#include "hmenuText.h"
#include "masterPart.h"
#include "peru/CMutexLock.h"
#include "settingIndexes.h"

namespace diravazozo5::hmenu {

CSubMenu::CSubMenu(IHMenuApp* app, IWindow* mainWindow, HWND parent, int kind, IMainMenuImage* entryImage,
                   int controlId, DWORD style)
    : CWindow(mainWindow->getInstance(), parent, 0, style, controlId, 200), m_app(app), m_mainWindow(mainWindow),
      m_lock(peru::createMutex()), m_entryImage(entryImage), m_kind(kind) {}

// The entries are released first, then the buttons and the hover pointer are dropped.
CSubMenu::~CSubMenu() {
    releaseEntries();
    m_navPrevious = nullptr;
    m_navNext = nullptr;
    m_hoverEntry = nullptr;
}

// Each entry is handed to postFavouriteToggle with true before the list is emptied, and the hover
// pointer is cleared so it never outlives the list.
void CSubMenu::releaseEntries() {
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) m_app->postFavouriteToggle(entry, true);
    m_hoverEntry = nullptr;
    m_entries.clear();
}

void CSubMenu::appendEntry(CSubMenuItemBase* entry) { m_entries.emplace_back(entry); }

// Hands the entries to the caller and leaves the panel empty, clearing the hover pointer because
// it may point into the moved list.
std::vector<peru::P<CSubMenuItemBase>> CSubMenu::takeEntries() {
    m_hoverEntry = nullptr;
    return std::exchange(m_entries, {});
}

peru::P<ICategoryMenuItem> CSubMenu::addCategory(const char16_t* title, IMainMenuImage* image,
                                                 IMainMenuImage* background, int id, const char16_t* name) {
    peru::P<CCategoryMenuItem> header(
        new CCategoryMenuItem(m_app, textOf(title), image, background, m_kind, id, textOf(name)), peru::adoptRef);
    appendEntry(header);
    return peru::P<ICategoryMenuItem>(header.get());
}

// The description and arrow arguments are ignored; secondText becomes the entry's description, and
// index -1 makes insertItem append.
peru::P<IMenuItemBase> CSubMenu::addItem(const char16_t* title, const char16_t* /*description*/,
                                         const char16_t* secondText, IMainMenuImage* icon, IMainMenuImage* /*arrow*/,
                                         IMainMenuImage* background, int id, const char16_t* name) {
    return peru::P<IMenuItemBase>(
        insertItem(-1, textOf(title), textOf(secondText), icon, background, id, textOf(name)).get());
}

peru::P<CSubMenuItem> CSubMenu::insertItem(int index, const peru::String& title, const peru::String& description,
                                           IMainMenuImage* icon, IMainMenuImage* background, int id,
                                           const peru::String& name, bool announce) {
    peru::P<CSubMenuItem> entry(
        new CSubMenuItem(m_app, title, description, icon, m_entryImage, background, m_kind, id, name), peru::adoptRef);
    // An index from 0 up to the current size inserts at that position; any other value, such as
    // -1, appends.
    if (index >= 0 && index <= static_cast<int>(m_entries.size())) {
        m_entries.emplace(m_entries.begin() + index, entry.get());
    } else {
        appendEntry(entry);
    }
    if (announce) m_app->noteItemAdded(entry);
    return entry;
}

// Keeps the current width and resizes to the result of measureHeight, which this class returns as
// 0.
void CSubMenu::updateLayout() {
    setBounds(0, 0, m_clientRect.width, measureHeight(m_clientRect.width, nullptr));
}

void CSubMenu::invalidateItems() { invalidate(); }

int CSubMenu::getItemCount() { return static_cast<int>(m_entries.size()); }

int CSubMenu::getVisibleItemCount() { return m_visibleCount; }

int CSubMenu::measureHeight(int /*width*/, int* /*outWidth*/) { return 0; }

void CSubMenu::setBounds(int x, int y, int width, int height) {
    // Bounds changes are dropped while a scroll slides, so the rows are never laid out again
    // mid-animation.
    if (m_scrolling) return;
    // The window rect keeps the given position, the client rect is the same size at the origin,
    // and layout recomputes the rows from the client rect.
    m_windowRect = peru::gui::CRect(x, y, width, height);
    MoveWindow(getHandle(), x, y, width, height, TRUE);
    m_clientRect = peru::gui::CRect(0, 0, width, height);
    layout();
}

// Only the panel width changes; the position and height stay as they were.
void CSubMenu::arrange(int /*left*/, int /*top*/, int /*width*/, int /*height*/, int panelWidth) {
    setBounds(m_windowRect.x, m_windowRect.y, panelWidth, m_windowRect.height);
}

void CSubMenu::setBackground(IMainMenuImage* image) { m_background = image; }

Margins CSubMenu::getBackgroundMargins() { return m_background ? m_background->getMargins() : Margins{}; }

void CSubMenu::clearItems() { releaseEntries(); }

int CSubMenu::getHighlightTotal() {
    int total = 0;
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (entry->isVisible()) total += entry->getHighlightCount();
    }
    return total;
}

// Every entry is refreshed even after one reports a change, because the call is placed before the
// OR; a single invalidate then covers them all.
bool CSubMenu::refreshItems() {
    bool changed = false;
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) changed = entry->refresh() || changed;
    if (changed) invalidate();
    return changed;
}

// Returns the first match in list order, letting each entry search its own items.
peru::P<IMenuItemBase> CSubMenu::findItem(int id) {
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        peru::P<IMenuItemBase> found = entry->findItem(id);
        if (found) return found;
    }
    return nullptr;
}

// Kind 0 makes the previous button and kind 1 the next; other kinds are ignored. The first image
// becomes the button's background and the second its icon, and the button stays hidden until
// layout shows it.
void CSubMenu::setImages(int kind, IMainMenuImage* first, IMainMenuImage* second) {
    if (kind != 0 && kind != 1) return;
    peru::P<CNavigationItem> button(
        new CNavigationItem(m_app, first, second, kind == 0 ? MARGINS_NAV_PREVIOUS : MARGINS_NAV_NEXT, SIZE_NAV_ICON),
        peru::adoptRef);
    button->setVisible(false);
    (kind == 0 ? m_navPrevious : m_navNext) = button;
}

void CSubMenu::layout() {
    const Margins margins = getBackgroundMargins();
    m_contentRect = peru::gui::CRect(m_clientRect.x + margins.left, m_clientRect.y + margins.top,
                                     m_clientRect.width - margins.left - margins.right,
                                     m_clientRect.height - margins.top - margins.bottom);
    // Starting at 1 keeps the row height positive even when every entry measures 0.
    m_rowHeight = 1;
    m_visibleCount = 0;
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (!entry->isVisible()) continue;
        ++m_visibleCount;
        m_rowHeight = std::max(m_rowHeight, entry->measureHeight(m_contentRect.width, nullptr));
    }
    // Buttons are hidden on every pass and shown again only when the rows scroll, so an empty list
    // or one that fits never shows them.
    for (CNavigationItem* button : {m_navPrevious.get(), m_navNext.get()}) {
        if (button) button->setVisible(false);
    }
    if (m_visibleCount == 0) return;
    const int previousHeight = m_navPrevious ? m_navPrevious->measureHeight(m_contentRect.width, nullptr) : 0;
    const int nextHeight = m_navNext ? m_navNext->measureHeight(m_contentRect.width, nullptr) : 0;
    // The current offset is passed back in so a relayout keeps the scroll position.
    m_rows = PanelRows::compute(m_contentRect.y, m_contentRect.height, m_rowHeight, m_visibleCount,
                                static_cast<int>(m_entries.size()), previousHeight, nextHeight, m_rows.offset);
    // paintContent stretches the background to this height.
    m_neededHeight = margins.top + margins.bottom + m_rows.totalHeight;
    if (m_rows.columnScrolls && m_navPrevious) {
        m_navPrevious->setRect(m_contentRect.x, m_contentRect.y, m_contentRect.width, previousHeight);
        m_navPrevious->setVisible(true);
    }
    int row = 0;
    // Visible entries get consecutive rows, counted over visible entries only, all at the shared
    // row height.
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (!entry->isVisible()) continue;
        entry->setRect(m_contentRect.x, m_rows.rowTop(row++, m_rowHeight), m_contentRect.width, m_rowHeight);
    }
    if (m_rows.columnScrolls && m_navNext) {
        m_navNext->setRect(m_contentRect.x, m_rows.listBottom, m_contentRect.width, nextHeight);
        m_navNext->setVisible(true);
    }
}

// A quadratic ease: t = 0.5 gives 0.25, and values outside 0..1 are clamped first.
double CSubMenu::easeFadeIn(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t;
}

void CSubMenu::openAnimated(const peru::gui::CRect& rect, int64_t duration) {
    // The duration is clamped to 50..5000 ms; the start time is taken after showWindow, just
    // before the timer starts.
    m_fadeDuration = clampDuration(duration, 50, 5000);
    setBounds(rect.x, rect.y, rect.width, rect.height);
    m_state = FADING_IN;
    m_scrollStart = 0;
    showWindow();
    m_fadeStart = GetTickCount64();
    SetTimer(getHandle(), FADE_TIMER, m_fadeInterval, nullptr);
}

void CSubMenu::hidePanel() {
    // The window is always hidden; a running animation is then finished at once, so its timer is
    // killed and the state returns to IDLE.
    hideWindow();
    if (m_state == IDLE) return;
    // A time past every duration ends whichever animation runs.
    advanceAnimation(UINT64_MAX / 2);
}

void CSubMenu::startHighlight() {
    // Highlighting replaces whatever state was running; while it runs, advanceAnimation marks
    // entries with a positive count as hovered.
    m_highlightDuration = clampDuration(m_app->getInt(INT_HIGHLIGHT_DURATION), 100, 5000);
    m_state = HIGHLIGHTING;
    m_highlightStart = GetTickCount64();
    SetTimer(getHandle(), HIGHLIGHT_TIMER, m_highlightInterval, nullptr);
}

// Applies action to the visible entries that are CSubMenuItemMoving and skips every other entry
// type.
template <class Action> void CSubMenu::forVisibleMoving(Action action) {
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (!entry->isVisible()) continue;
        if (auto* moving = dynamic_cast<CSubMenuItemMoving*>(entry.get())) action(*moving);
    }
}

// Any step is reduced to its sign, so a wheel delta of 120 becomes 1 and -120 becomes -1. A
// positive step moves towards the start and needs canScrollTowardsStart, while a negative one
// needs canScrollTowardsEnd. The duration is read even when the step is later refused.
void CSubMenu::scrollBy(int step) {
    m_scrollDuration = clampDuration(m_app->getInt(INT_SCROLL_DURATION), 240, 5000);
    step = std::clamp(step, -1, 1);
    if (step == 0) return;
    if (step > 0 && !m_rows.canScrollTowardsStart()) return;
    if (step < 0 && !m_rows.canScrollTowardsEnd(m_visibleCount)) return;
    {
        // The offset, m_scrolling and the entries' slides change together under the lock that
        // advanceAnimation also takes.
        peru::CMutexLock guard(m_lock);
        m_rows.offset += step;
        m_scrolling = true;
        forVisibleMoving([step](CSubMenuItemMoving& entry) { entry.slideBy(step); });
    }
    m_state = step > 0 ? SCROLLING_FORWARD : SCROLLING_BACKWARD;
    m_scrollStart = GetTickCount64();
    SetTimer(getHandle(), SCROLL_TIMER, m_scrollInterval, nullptr);
}

bool CSubMenu::isReversed() { return m_app->getInt(INT_REVERSED) != 0; }

// Elapsed time is the unsigned difference between now and the recorded start, so now is expected
// to be at or after that start.
void CSubMenu::advanceAnimation(uint64_t now) {
    switch (m_state) {
    case FADING_IN:
        if (now - m_fadeStart < static_cast<uint64_t>(m_fadeDuration)) return;
        KillTimer(getHandle(), FADE_TIMER);
        m_state = IDLE;
        return;
    case SCROLLING_BACKWARD:
    case SCROLLING_FORWARD: {
        peru::CMutexLock guard(m_lock);
        // Within the duration each moving entry receives the progress fraction. Once past it, the
        // slide is finished, the timer is killed and m_scrolling is cleared, so setBounds and
        // hit-testing work again.
        if (now - m_scrollStart <= static_cast<uint64_t>(m_scrollDuration)) {
            const double t = animationFraction(now, m_scrollStart, m_scrollDuration);
            forVisibleMoving([t](CSubMenuItemMoving& entry) { entry.setSlideProgress(t); });
            return;
        }
        m_state = IDLE;
        KillTimer(getHandle(), SCROLL_TIMER);
        forVisibleMoving([](CSubMenuItemMoving& entry) { entry.finishSlide(); });
        m_scrolling = false;
        return;
    }
    case HIGHLIGHTING: {
        // Entries with a badge are marked hot while the highlight runs and are set back on the
        // tick that ends it, after the timer is killed.
        const bool running = now - m_highlightStart <= static_cast<uint64_t>(m_highlightDuration);
        if (!running) {
            KillTimer(getHandle(), HIGHLIGHT_TIMER);
            m_state = IDLE;
        }
        for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
            if (entry->isVisible() && entry->getHighlightCount() > 0) entry->updateHover(running, 0, 0);
        }
        return;
    }
    default: return;
    }
}

// fading and fade are read before advanceAnimation runs, so the frame that ends the fade is still
// drawn with the eased fraction.
void CSubMenu::paint(HDC /*hdc*/, peru::gui::IDraw* draw) {
    const uint64_t now = GetTickCount64();
    const bool fading = m_state == FADING_IN;
    const double fade = fading ? easeFadeIn(animationFraction(now, m_fadeStart, m_fadeDuration)) : 1.0;
    advanceAnimation(now);
    // The master background is painted first, then the content under an opacity that is set only
    // while fading in.
    paintMasterPart(m_app->getMasterBackground(), draw, getHandle());
    DrawingState state(draw);
    if (fading) state.setOpacity(fade);
    paintContent(draw);
}

void CSubMenu::paintContent(peru::gui::IDraw* draw) {
    // The background is stretched to the client width and m_neededHeight, not to the full client
    // height.
    if (m_background) {
        peru::P<peru::gui::IImage> picture =
            m_background->getImage(m_clientRect.width, m_neededHeight, false, false, false, false);
        if (picture) {
            draw->drawImageScaled(peru::gui::CRect(m_clientRect.x, m_clientRect.y, m_clientRect.width, m_neededHeight),
                                  picture, nullptr, true);
        }
    }
    if (m_visibleCount == 0) return;
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (!entry->isVisible()) continue;
        const peru::gui::CRect rect = entry->getRect();
        // Only entries overlapping the band between listTop and listBottom are painted, so rows
        // slid out of that band are skipped.
        if (rect.y < m_rows.listBottom && rect.y + rect.height > m_rows.listTop) entry->paint(draw);
    }
    const bool towardsStart = m_rows.canScrollTowardsStart();
    const bool towardsEnd = m_rows.canScrollTowardsEnd(m_visibleCount);
    // With INT_REVERSED set the two buttons swap roles, so each one is enabled by the opposite
    // scroll direction.
    const bool reversed = isReversed();
    if (m_navPrevious && m_navPrevious->isVisible()) m_navPrevious->paintButton(draw, reversed ? towardsEnd : towardsStart);
    if (m_navNext && m_navNext->isVisible()) m_navNext->paintButton(draw, reversed ? towardsStart : towardsEnd);
}

namespace {
// A half-open test: the right and bottom edges lie outside the rect.
bool contains(const peru::gui::CRect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}
} // namespace

// Returns null while scrolling or outside the content rect; buttons are tested before entries, so
// a visible button wins where the two overlap.
CSubMenuItemBase* CSubMenu::hitTest(int x, int y) {
    if (m_scrolling || !contains(m_contentRect, x, y)) return nullptr;
    for (CNavigationItem* button : {m_navPrevious.get(), m_navNext.get()}) {
        if (button && button->isVisible() && contains(button->getRect(), x, y)) return button;
    }
    for (const peru::P<CSubMenuItemBase>& entry : m_entries) {
        if (entry->isVisible() && contains(entry->getRect(), x, y)) return entry;
    }
    return nullptr;
}

void CSubMenu::onMouseMove(int x, int y) {
    CWindow::onMouseMove(x, y);
    CSubMenuItemBase* hit = hitTest(x, y);
    bool repaint = false;
    // An entry the pointer has left is un-hovered and forces a repaint; the new hit's updateHover
    // decides whether it needs one too.
    if (hit != m_hoverEntry.get() && m_hoverEntry) {
        m_hoverEntry->updateHover(false, 0, 0);
        repaint = true;
    }
    m_hoverEntry = hit;
    if (hit && hit->updateHover(true, x, y)) repaint = true;
    if (repaint) invalidate();
}

void CSubMenu::onMouseLeave(int x, int y) {
    CWindow::onMouseLeave(x, y);
    if (m_hoverEntry) {
        m_hoverEntry->updateHover(false, 0, 0);
        m_hoverEntry = nullptr;
        invalidate();
    }
    // The description is cleared whenever the pointer leaves, whether or not an entry was hovered.
    m_app->showDescription(nullptr, true);
}

void CSubMenu::onMouseHover(int x, int y) {
    CWindow::onMouseHover(x, y);
    CSubMenuItemBase* hit = hitTest(x, y);
    // Only command entries show a description; anything else, including empty space, clears it.
    if (hit && hit->isCommandEntry()) {
        m_app->showDescription(hit, false);
    } else {
        m_app->showDescription(nullptr, true);
    }
}

void CSubMenu::onLButtonUp(int x, int y) {
    // A counted pointer holds the hit through the click. The previous button scrolls by +1 and the
    // next by -1, swapped when reversed, and the click is then passed to whatever was hit, buttons
    // included.
    peru::P<CSubMenuItemBase> hit = hitTest(x, y);
    if (!hit) return;
    if (!m_scrolling && hit.get() == m_navPrevious.get()) scrollBy(isReversed() ? -1 : 1);
    if (!m_scrolling && hit.get() == m_navNext.get()) scrollBy(isReversed() ? 1 : -1);
    hit->click(x, y);
}

void CSubMenu::onMouseWheel(int vertical, int /*keys*/, int delta, int /*x*/, int /*y*/) {
    if (!vertical) return;
    // The delta is cut to 16 bits, and scrollBy then reduces it to its sign.
    scrollBy(static_cast<int16_t>(delta));
}

// Every timer only invalidates the window, and paint advances the animations.
void CSubMenu::onTimer(UINT_PTR /*timerId*/) { invalidate(); }

// Converts the stored x, y, width and height into RECT's left, top, right and bottom.
void CSubMenu::getRect(RECT& rect) {
    rect = RECT{m_windowRect.x, m_windowRect.y, m_windowRect.x + m_windowRect.width,
                m_windowRect.y + m_windowRect.height};
}

} // namespace diravazozo5::hmenu
