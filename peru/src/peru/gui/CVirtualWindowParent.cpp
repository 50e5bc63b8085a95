/*
 * Lets a host window hold lightweight child windows. Each child is a record pairing an IWindow,
 * which gives its geometry, with an IVirtualWindow handler, and m_records keeps them from back to
 * front. The parent listens to the host's mouse, drag, file drop and focus events only while some
 * record asks for them, counting requests per kind in m_useCounts. Each event goes to the
 * front-most visible record whose handler hit-tests the point, with coordinates made relative to
 * that window. The parent also tracks the focused, hovered and dragged records, runs a hover timer
 * that replays the pointer position, and paints the records in stacking order.
 */
#include "peru/gui/CVirtualWindowParent.h"

#include <cassert>
#include <cstdint>

#include "peru/IEnum.h"
#include "peru/cast.h"
#include "peru/gui/CFileDropEvent.h"
#include "peru/gui/CMouseButtonEvent.h"
#include "peru/gui/CMouseCrossEvent.h"
#include "peru/gui/CMouseDragEvent.h"
#include "peru/gui/CMouseMoveEvent.h"
#include "peru/gui/IDraw.h"
#include "peru/gui/IMouseCursor.h"
#include "peru/gui/IVirtualWindow.h"
#include "peru/gui/IWindow.h"
#include "peru/gui/IWindowSystem.h"

namespace peru::gui {

namespace {

CPoint relativeTo(const CPoint& point, const CPoint& origin) {
    return CPoint(point.x - origin.x, point.y - origin.y);
}

bool contains(const CRect& rect, const CPoint& point) {
    // Right and bottom edges are exclusive, and the sums are done in 64 bits so x + width cannot
    // overflow.
    return point.x >= rect.x && point.y >= rect.y &&
           static_cast<int64_t>(point.x) < static_cast<int64_t>(rect.x) + rect.width &&
           static_cast<int64_t>(point.y) < static_cast<int64_t>(rect.y) + rect.height;
}

}  // namespace

CVirtualWindowParent::CVirtualWindowParent(IBase* host, const P<ITimerManager>& timers)
    : m_host(cast<IWindow>(host)), m_timers(timers) {}

CVirtualWindowParent::~CVirtualWindowParent() {
    stopHoverTimer();
    // Clearing registered makes any later tell on these records do nothing.
    for (const RecordPtr& record : m_records) record->registered = false;
    if (!m_host) return;
    m_host->removeMouseMoveListener(this);
    m_host->removeMouseButtonListener(this);
    m_host->removeMouseCrossListener(this);
    m_host->removeMouseDragListener(this);
    m_host->removeFocusListener(this);
    // File drops are the only kind that changed host state, so that state is put back along with
    // the listener.
    if (m_useCounts[USE_FILES] > 0) {
        m_host->removeFileDropListener(this);
        m_host->setAcceptsFiles(m_savedAcceptsFiles);
    }
}

template <class Call>
void CVirtualWindowParent::tell(const RecordPtr& record, int kind, Call&& call) {
    // Callbacks go only to records that are still registered and asked for this kind.
    if (!record || !record->registered || !record->wants(kind)) return;
    // The local copy keeps the record alive while the handler runs, even if the call removes it
    // from m_records.
    const RecordPtr held = record;
    P<IVirtualWindow> handler = held->handler;
    call(handler.get(), held->window);
}

void CVirtualWindowParent::addVirtualWindow(IWindow* window, IVirtualWindow* handler, int events) {
    if (!window || !handler) return;
    RecordPtr record = find(handler);
    // Adding the same window and handler again only updates the events; a handler given a new
    // window is taken out and placed again.
    if (record && record->window == window) {
        changeEvents(*record, events);
        return;
    }
    if (record) {
        m_records.erase(m_records.begin() + indexOf(record.get()));
    } else {
        record = std::make_shared<Record>();
    }
    // Just behind the nearest window in front of it that has a record.
    RecordPtr inFront;
    P<IEnum> stacking = m_host->getChildrenFrontToBack();
    // Walks the children from front to back up to the window, so inFront ends as the record of the
    // closest window in front of it.
    while (stacking->hasMoreElements()) {
        P<IBase> element = stacking->next();
        auto* child = tryCast<IWindow>(element.get());
        if (child == window) break;
        if (RecordPtr found = findByWindow(child)) inFront = found;
    }
    // m_records runs from back to front, so inserting at inFront's index puts the record just
    // behind it. With no record in front, it goes last, at the very front.
    const int index = inFront ? indexOf(inFront.get()) : static_cast<int>(m_records.size());
    m_records.insert(m_records.begin() + index, record);
    record->window = window;
    record->handler = handler;
    record->registered = true;
    changeEvents(*record, events);
}

void CVirtualWindowParent::removeVirtualWindow(IVirtualWindow* handler) {
    RecordPtr record = find(handler);
    if (!record) return;
    // Releasing its events first lets the use counts drop and the listeners go before the record
    // leaves.
    changeEvents(*record, 0);
    if (m_focused == record) m_focused = nullptr;
    if (m_hovered == record) m_hovered = nullptr;
    if (m_dragged == record) m_dragged = nullptr;
    record->registered = false;
    m_records.erase(m_records.begin() + indexOf(record.get()));
}

void CVirtualWindowParent::setVirtualWindowEvents(IVirtualWindow* handler, int events) {
    if (RecordPtr record = find(handler)) changeEvents(*record, events);
}

void CVirtualWindowParent::setFocusedVirtualWindow(IVirtualWindow* handler) {
    RecordPtr record = find(handler);
    if (!record || record == m_focused) return;
    // The host takes keyboard focus when no virtual window had it. The old record hears that it
    // lost focus before the new one hears that it gained it.
    if (!m_focused) m_host->setFocus();
    const RecordPtr previous = m_focused;
    tell(previous, FOCUS_CHANGES, [](IVirtualWindow* lost, IWindow*) { lost->onFocusChanged(false); });
    m_focused = record;
    tell(record, FOCUS_CHANGES, [](IVirtualWindow* gained, IWindow*) { gained->onFocusChanged(true); });
}

void CVirtualWindowParent::setMouseCursor(const P<IMouseCursor>& cursor) {
    // The host is changed only when the cursor differs; setToolTip does the same for the text.
    if (m_host->getMouseCursor() != cursor) m_host->setMouseCursor(cursor);
}

void CVirtualWindowParent::setToolTip(const String& text) {
    if (!(m_host->getToolTip() == text)) m_host->setToolTip(text);
}

bool CVirtualWindowParent::repaintVirtualWindow(IVirtualWindow* handler, const CRect* part) {
    CRect rect;
    if (!getVirtualWindowRect(handler, part, rect)) return false;
    m_host->repaint(&rect, false);
    return true;
}

bool CVirtualWindowParent::invalidateVirtualWindow(IVirtualWindow* handler, const CRect* part) {
    CRect rect;
    if (!getVirtualWindowRect(handler, part, rect)) return false;
    m_host->invalidate(&rect, false);
    return true;
}

void CVirtualWindowParent::updateVirtualWindow(IVirtualWindow* handler) {
    if (find(handler)) m_host->update();
}

void CVirtualWindowParent::raiseVirtualWindow(IVirtualWindow* handler) {
    RecordPtr record = find(handler);
    if (!record) return;
    // Moving the record to the end of m_records puts it in front for painting and hit tests.
    m_records.erase(m_records.begin() + indexOf(record.get()));
    m_records.push_back(record);
    invalidateVirtualWindow(handler, nullptr);
}

// A missing rectangle is skipped: a null rectangle would make the host
// invalidate all of itself.
void CVirtualWindowParent::invalidateHostRects(IVirtualWindow* handler, const CRect* first,
                                               const CRect* second) {
    if (!find(handler)) return;
    if (first) m_host->invalidate(first, false);
    if (second) m_host->invalidate(second, false);
}

CSize CVirtualWindowParent::measureText(const String& text, IFont* font) {
    return m_host ? m_host->measureText(text, font) : CSize();
}

void CVirtualWindowParent::onMouseMove(IMouseMoveEvent* event) {
    const CPoint position = event->getPosition();
    const RecordPtr hit = target(position);
    // When the pointer is over no record, the hovered record is told it was left and hover polling
    // stops.
    if (!hit) {
        if (!m_hovered) return;
        leaveHovered();
        stopHoverTimer();
        return;
    }
    if (hit != m_hovered) {
        leaveHovered();
        tell(hit, MOUSE_CROSSINGS, [](IVirtualWindow* entered, IWindow* window) {
            CMouseCrossEvent enter(window, CMouseCrossEvent::ENTERED);
            entered->onMouseCross(&enter);
        });
        m_hovered = hit;
    }
    tell(hit, MOUSE_MOVES, [&position](IVirtualWindow* moved, IWindow* window) {
        CMouseMoveEvent move(window, relativeTo(position, window->getPosition()));
        moved->onMouseMove(&move);
    });
    // The timer is started only while the hovered record wants crossings; moves alone need no
    // polling.
    if (hit->registered && hit->wants(MOUSE_CROSSINGS)) startHoverTimer();
}

void CVirtualWindowParent::onMouseButton(IMouseButtonEvent* event) {
    tell(target(event->getPosition()), MOUSE_BUTTONS, [event](IVirtualWindow* handler, IWindow* window) {
        CMouseButtonEvent button(window, event->getType(), event->getButton(),
                                 relativeTo(event->getPosition(), window->getPosition()));
        handler->onMouseButton(&button);
    });
}

void CVirtualWindowParent::onMouseCross(IMouseCrossEvent* event) {
    // When the pointer leaves the host, the hovered record is told it left too.
    if (event->getType() != CMouseCrossEvent::LEFT) return;
    stopHoverTimer();
    leaveHovered();
}

void CVirtualWindowParent::onFileDrop(IFileDropEvent* event) {
    tell(target(event->getPosition()), FILE_DROPS, [event](IVirtualWindow* handler, IWindow* window) {
        P<IEnum> files = event->getFileURIs();
        CFileDropEvent drop(window, relativeTo(event->getPosition(), window->getPosition()), files.get());
        handler->onFileDrop(&drop);
    });
}

void CVirtualWindowParent::onFocusChanged(IWindow* window) {
    // Acts only when the host lost focus. The focused record is told and then cleared, unless its
    // handler focused another record during the call.
    if (!window || window->hasFocus() || !m_focused) return;
    const RecordPtr lost = m_focused;
    tell(lost, FOCUS_CHANGES, [](IVirtualWindow* handler, IWindow*) { handler->onFocusChanged(false); });
    if (m_focused == lost) m_focused = nullptr;
}

void CVirtualWindowParent::onDragStart(IMouseDragEvent* event) {
    const RecordPtr hit = target(event->getPosition());
    // Later drag moves and the drag end go to m_dragged, even after the pointer leaves its window.
    if (!hit || !hit->wants(DRAGS)) return;
    m_dragged = hit;
    tell(hit, DRAGS, [event](IVirtualWindow* handler, IWindow* window) {
        const CPoint origin = window->getPosition();
        CMouseDragEvent drag(window, relativeTo(event->getStartPosition(), origin),
                             relativeTo(event->getPosition(), origin), event->getButton());
        handler->onDragStart(&drag);
    });
}

void CVirtualWindowParent::onDragMove(IMouseDragEvent* event) {
    tell(m_dragged, DRAGS, [event](IVirtualWindow* handler, IWindow* window) {
        const CPoint origin = window->getPosition();
        CMouseDragEvent drag(window, relativeTo(event->getStartPosition(), origin),
                             relativeTo(event->getPosition(), origin), event->getButton());
        handler->onDragMove(&drag);
    });
}

void CVirtualWindowParent::onDragEnd(IMouseDragEvent* event, bool cancelled) {
    const RecordPtr ended = m_dragged;
    tell(ended, DRAGS, [event, cancelled](IVirtualWindow* handler, IWindow* window) {
        const CPoint origin = window->getPosition();
        CMouseDragEvent drag(window, relativeTo(event->getStartPosition(), origin),
                             relativeTo(event->getPosition(), origin), event->getButton());
        handler->onDragEnd(&drag, cancelled);
    });
    // Cleared only if m_dragged still names this record, so a drag started during the callback is
    // kept.
    if (m_dragged == ended) m_dragged = nullptr;
}

bool CVirtualWindowParent::hasVirtualWindows() const { return !m_records.empty(); }

void CVirtualWindowParent::paintVirtualWindows(IDraw* draw) {
    const CRect clip = draw->getClipRect();
    // The state is saved once and restored after each record, so each paint starts from the host's
    // own clip and origin.
    P<IDrawState> saved = draw->saveState();
    // The records as they are now; one that leaves while another paints is
    // not painted.
    const std::vector<RecordPtr> records = m_records;
    for (const RecordPtr& record : records) {
        if (!record->registered || !record->window->isVisible()) continue;
        const CRect rect = record->window->getRect();
        if (!rect.intersects(clip)) continue;
        P<IVirtualWindow> handler = record->handler;
        draw->pushClip(rect);
        draw->translateOrigin(CPoint(rect.x, rect.y));
        handler->paint(draw);
        draw->restoreState(saved);
    }
}

bool CVirtualWindowParent::routeKeyEvent(IKeyEvent* event) {
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        // Key events go to the front-most record whose window has focus, and true tells the caller
        // the event was taken.
        if (!(*record)->window->hasFocus()) continue;
        const RecordPtr held = *record;
        P<IVirtualWindow> handler = held->handler;
        handler->onKey(event);
        return true;
    }
    return false;
}

bool CVirtualWindowParent::getVirtualWindowRect(IVirtualWindow* handler, const CRect* part,
                                                CRect& out) {
    RecordPtr record = find(handler);
    if (!record) return false;
    // With no part, the answer is the window's own rect. Otherwise part is read in window
    // coordinates and shifted by the window's position.
    if (!part) {
        out = record->window->getRect();
        return true;
    }
    const CPoint origin = record->window->getPosition();
    out = CRect(part->x + origin.x, part->y + origin.y, part->width, part->height);
    return true;
}

void CVirtualWindowParent::clearState() {
    assert(m_records.empty() && "clearState with registered virtual windows breaks the use counts");
    m_focused = nullptr;
    m_hovered = nullptr;
    m_dragged = nullptr;
    for (int& count : m_useCounts) count = 0;
    m_savedAcceptsFiles = false;
}

CVirtualWindowParent::RecordPtr CVirtualWindowParent::find(const IVirtualWindow* handler) const {
    for (const RecordPtr& record : m_records) {
        if (record->handler == handler) return record;
    }
    return nullptr;
}

CVirtualWindowParent::RecordPtr CVirtualWindowParent::findByWindow(const IWindow* window) const {
    for (const RecordPtr& record : m_records) {
        if (record->window == window) return record;
    }
    return nullptr;
}

int CVirtualWindowParent::indexOf(const Record* record) const {
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].get() == record) return static_cast<int>(i);
    }
    return -1;
}

// The front-most record that is visible and hit is the target, whatever it
// wants: events do not fall through to the windows behind it.
CVirtualWindowParent::RecordPtr CVirtualWindowParent::target(const CPoint& position) const {
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if (!(*record)->window->isVisible()) continue;
        P<IVirtualWindow> handler = (*record)->handler;
        if (handler->hitTest(position)) return *record;
    }
    return nullptr;
}

void CVirtualWindowParent::changeEvents(Record& record, int events) {
    const int before = record.events;
    // Unknown bits are dropped. Only bits that change call useKind or releaseKind, so setting the
    // same events twice leaves the counts alone.
    const int after = events & ALL_EVENTS;
    record.events = after;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        const int bit = 1 << kind;
        if ((after & bit) && !(before & bit)) useKind(static_cast<Kind>(kind));
        if (!(after & bit) && (before & bit)) releaseKind(static_cast<Kind>(kind));
    }
}

// The parent listens for mouse moves while a record wants moves or crossings.
void CVirtualWindowParent::useKind(Kind kind) {
    // Listeners are added only when a count goes from 0 to 1. Moves and crossings share the move
    // listener, so whichever comes first adds it.
    if (++m_useCounts[kind] != 1) return;
    switch (kind) {
    case USE_MOVES:
        if (m_useCounts[USE_CROSSINGS] == 0) m_host->addMouseMoveListener(this);
        break;
    case USE_BUTTONS:
        m_host->addMouseButtonListener(this);
        break;
    case USE_CROSSINGS:
        m_host->addMouseCrossListener(this);
        if (m_useCounts[USE_MOVES] == 0) m_host->addMouseMoveListener(this);
        break;
    case USE_DRAGS:
        m_host->addMouseDragListener(this);
        break;
    case USE_FILES:
        // The host's earlier accepts-files setting is saved so it can be restored when the last
        // file user leaves.
        m_savedAcceptsFiles = m_host->acceptsFiles();
        m_host->setAcceptsFiles(true);
        m_host->addFileDropListener(this);
        break;
    case USE_FOCUS:
        m_host->addFocusListener(this);
        break;
    case KIND_COUNT:
        break;
    }
}

void CVirtualWindowParent::releaseKind(Kind kind) {
    // Listeners are removed only when a count returns to 0; the shared move listener goes only
    // when neither moves nor crossings remain.
    if (--m_useCounts[kind] != 0) return;
    switch (kind) {
    case USE_MOVES:
        if (m_useCounts[USE_CROSSINGS] == 0) m_host->removeMouseMoveListener(this);
        break;
    case USE_BUTTONS:
        m_host->removeMouseButtonListener(this);
        break;
    case USE_CROSSINGS:
        m_host->removeMouseCrossListener(this);
        // No record wants crossings any more, so hover polling ends.
        stopHoverTimer();
        if (m_useCounts[USE_MOVES] == 0) m_host->removeMouseMoveListener(this);
        break;
    case USE_DRAGS:
        m_host->removeMouseDragListener(this);
        break;
    case USE_FILES:
        m_host->removeFileDropListener(this);
        m_host->setAcceptsFiles(m_savedAcceptsFiles);
        break;
    case USE_FOCUS:
        m_host->removeFocusListener(this);
        break;
    case KIND_COUNT:
        break;
    }
}

void CVirtualWindowParent::leaveHovered() {
    const RecordPtr left = m_hovered;
    // Cleared before the callback so a handler that reads or changes the hover state sees the new
    // value.
    m_hovered = nullptr;
    tell(left, MOUSE_CROSSINGS, [](IVirtualWindow* handler, IWindow* window) {
        CMouseCrossEvent leave(window, CMouseCrossEvent::LEFT);
        handler->onMouseCross(&leave);
    });
}

void CVirtualWindowParent::startHoverTimer() {
    if (m_hoverTimer) return;
    // Uses the timer manager given at construction, or the global one when none was given.
    P<ITimerManager> timers = m_timers ? m_timers : getGlobalObject<ITimerManager>();
    m_hoverTimer = timers->createTimer();
    m_hoverTimer->setInterval(HOVER_INTERVAL_MS);
    m_hoverTimer->addCallback([this](ITimer&) { onHoverTick(); });
    m_hoverTimer->start();
}

void CVirtualWindowParent::stopHoverTimer() {
    // Moving the timer out leaves m_hoverTimer null before stop runs, so startHoverTimer can
    // create a new one.
    if (P<ITimer> timer = std::move(m_hoverTimer)) timer->stop();
}

// Brings the hovered record up to date when virtual windows moved, appeared
// or vanished under a pointer that did not move.
void CVirtualWindowParent::onHoverTick() {
    // The tick may stop the timer; it stays alive until the tick returns.
    const P<ITimer> running = m_hoverTimer;
    P<IWindowSystem> windowSystem = m_host->getWindowSystem();
    if (!windowSystem) return;
    const CPoint pointer = windowSystem->getCursorPosition();
    const CRect screen = m_host->getScreenRect();
    // Ticks with the pointer outside the host do nothing. Inside it, the position is made
    // host-relative and fed through onMouseMove as a move event.
    if (!contains(screen, pointer)) return;
    CMouseMoveEvent move(m_host, relativeTo(pointer, CPoint(screen.x, screen.y)));
    onMouseMove(&move);
}

}  // namespace peru::gui
