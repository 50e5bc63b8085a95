// Painting bookkeeping: update regions, visible regions on the top-level
// canvas, lazy WM_PAINT, BeginPaint and EndPaint.

#include <win32/IBackend.h>
#include <win32/paintProvider.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include <atomic>
#include <cstring>

#include "ThreadQueue.h"
#include "WindowTable.h"
#include "internal.h"

using win32core::IBackend;
using win32core::Region;
using win32core::Window;
using win32core::WindowTable;

namespace {

// Read without the table lock. When it is null, no device contexts are opened: BeginPaint then
// returns a null HDC and WM_ERASEBKGND gets a null wParam.
std::atomic<win32core::IPaintProvider*> g_paintProvider{nullptr};

// Default follows the window's WS_CLIPCHILDREN style. All and None come from RDW_ALLCHILDREN and
// RDW_NOCHILDREN.
enum class Children { Default, All, None };

bool affectsChildren(const Window& slot, Children children) {
    if (children == Children::All) return true;
    if (children == Children::None) return false;
    // Windows that clip their children leave them alone.
    return !(slot.style & WS_CLIPCHILDREN);
}

// The client rectangle moved to 0,0. Example: a client of {4,20,104,70} gives {0,0,100,50}.
RECT clientBox(WindowTable& table, const Window& slot) {
    const RECT client = table.clientRectLocked(slot);
    return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

// The area of a child (parent client coordinates) in the child's own client coordinates.
Region toChildClient(WindowTable& table, const Window& child, Region area) {
    // Example: area {0,0,50,50}, child rect {10,10,110,60}, child client {2,2,98,48}. Cutting
    // gives {10,10,50,50}. Moving by -12,-12 gives {-2,-2,38,38}. Cutting to the client box
    // {0,0,96,46} gives {0,0,38,38}.
    area.intersect(child.rect);
    const RECT client = table.clientRectLocked(child);
    area.offset(-(child.rect.left + client.left), -(child.rect.top + client.top));
    area.intersect(clientBox(table, child));
    return area;
}

// An empty area stops the walk, so children outside the invalidated part are left alone. Each
// owner thread is recorded so it can be woken for the lazy WM_PAINT. Hidden children and their
// subtrees are skipped, with the area converted per child.
void invalidateLocked(WindowTable& table, Window& slot, const Region& area, bool erase, Children children,
                      std::vector<DWORD>& threadsToWake) {
    if (area.empty()) return;
    slot.update.unite(area);
    if (erase) slot.erasePending = true;
    threadsToWake.push_back(slot.ownerThread);
    if (!affectsChildren(slot, children)) return;
    for (HWND childHandle : slot.children) {
        Window* child = table.findLocked(childHandle);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        invalidateLocked(table, *child, toChildClient(table, *child, area), erase, children, threadsToWake);
    }
}

// Only a repeat of the thread just before is skipped, so a thread may be woken more than once.
void wakeThreads(const std::vector<DWORD>& threads) {
    DWORD last = 0;
    for (DWORD thread : threads) {
        if (thread == last) continue;
        last = thread;
        if (auto queue = win32core::ThreadQueue::find(thread)) queue->wake();
    }
}

// An unknown or invisible window is ignored without an error. A rectangle is cut to the client
// box, and null means the whole client area. Threads are woken only after the table lock is
// released.
void invalidate(HWND window, const RECT* rect, bool erase, Children children) {
    WindowTable& table = WindowTable::instance();
    std::vector<DWORD> threadsToWake;
    {
        auto lock = table.lock();
        Window* slot = table.findLocked(window);
        if (!slot || !table.isVisibleLocked(*slot)) return;
        const RECT box = clientBox(table, *slot);
        invalidateLocked(table, *slot, Region(rect ? win32core::intersection(*rect, box) : box), erase, children,
                         threadsToWake);
    }
    wakeThreads(threadsToWake);
}

// The rectangle is in this window's client coordinates. A pending erase is dropped once the update
// region becomes empty. Unlike invalidation, hidden children are validated too. For a child, only
// the bounding box of its part is subtracted.
void validateLocked(WindowTable& table, Window& slot, const RECT* rect, UINT flags, Children children) {
    if (flags & RDW_VALIDATE) {
        if (rect) {
            slot.update.subtract(*rect);
        } else {
            slot.update.clear();
        }
        if (slot.update.empty()) slot.erasePending = false;
    }
    if (flags & RDW_NOERASE) slot.erasePending = false;
    if (flags & RDW_NOINTERNALPAINT) slot.internalPaint = false;
    if (!affectsChildren(slot, children)) return;
    for (HWND childHandle : slot.children) {
        Window* child = table.findLocked(childHandle);
        if (!child) continue;
        if (!rect) {
            validateLocked(table, *child, nullptr, flags, children);
            continue;
        }
        const Region part = toChildClient(table, *child, Region(*rect));
        const RECT bounds = part.bounds();
        if (!part.empty()) validateLocked(table, *child, &bounds, flags, children);
    }
}

// An internal paint request alone makes the window need a WM_PAINT, even with an empty update
// region.
bool needsPaint(const Window& slot) { return !slot.update.empty() || slot.internalPaint; }

// Paints the window now when it needs it, then the children the rule takes,
// the bottom one first so the top one ends up on top.
void updateNow(HWND window, Children children) {
    // Only windows of the calling thread are painted, but the children of a window owned by
    // another thread are still walked. The child list is copied under the lock, and the lock is
    // released before any procedure runs.
    std::vector<HWND> childList;
    bool paint = false;
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findLocked(window);
        if (!slot || !table.isVisibleLocked(*slot)) return;
        paint = slot->ownerThread == GetCurrentThreadId() && needsPaint(*slot);
        if (affectsChildren(*slot, children)) childList.assign(slot->children.rbegin(), slot->children.rend());
    }
    if (paint) win32core::callWindow(window, WM_PAINT, 0, 0);
    for (HWND child : childList) updateNow(child, children);
}

// Top-level windows sit at 0,0, since the canvas is the top-level window. Example: a parent at the
// origin with its client at {4,24} puts a child whose rect starts at 10,5 at 14,29.
POINT windowOriginOnCanvas(WindowTable& table, const Window& slot) {
    Window* parent = table.findLocked(slot.parent);
    if (!parent) return POINT{0, 0};
    const POINT parentOrigin = windowOriginOnCanvas(table, *parent);
    const RECT parentClient = table.clientRectLocked(*parent);
    return POINT{parentOrigin.x + parentClient.left + slot.rect.left, parentOrigin.y + parentClient.top + slot.rect.top};
}

RECT windowRectOnCanvas(WindowTable& table, const Window& slot) {
    const POINT origin = windowOriginOnCanvas(table, slot);
    return RECT{origin.x, origin.y, origin.x + slot.rect.right - slot.rect.left,
                origin.y + slot.rect.bottom - slot.rect.top};
}

RECT clientRectOnCanvas(WindowTable& table, const Window& slot) {
    const POINT origin = windowOriginOnCanvas(table, slot);
    RECT client = table.clientRectLocked(slot);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

// Siblings are listed top first, so every sibling before self lies above it and the walk stops at
// self. Top-level windows have no siblings to cut here.
void subtractSiblingsAbove(WindowTable& table, const Window& slot, HWND self, Region& region) {
    const std::vector<HWND>* siblings = table.siblingsLocked(slot);
    if (!siblings || !slot.parent) return;
    for (HWND sibling : *siblings) {
        if (sibling == self) return;
        const Window* above = table.findLocked(sibling);
        if (above && (above->style & WS_VISIBLE)) region.subtract(windowRectOnCanvas(table, *above));
    }
}

// Where the painting went on the canvas, kept in the paint structure's
// reserved bytes between BeginPaint and EndPaint.
void storePaintedArea(PAINTSTRUCT& paint, const RECT& area) {
    // The assertion guarantees the RECT fits in the reserved bytes.
    static_assert(sizeof(paint.rgbReserved) >= sizeof(RECT));
    std::memcpy(paint.rgbReserved, &area, sizeof area);
}

RECT paintedArea(const PAINTSTRUCT& paint) {
    RECT area;
    std::memcpy(&area, paint.rgbReserved, sizeof area);
    return area;
}

// Opens a device context over the part of the update region that is visible,
// and sends WM_ERASEBKGND through it. Answers whether the window erased.
bool eraseThrough(HWND window, const Region& updateOnCanvas, HDC* keepOpen) {
    // WM_ERASEBKGND is sent even when no DC could be opened. keepOpen receives the DC, possibly
    // null, and the caller must close it. Otherwise the DC is closed here.
    win32core::IPaintProvider* provider = win32core::getPaintProvider();
    HDC dc = provider ? provider->openPaintDC(window, updateOnCanvas) : nullptr;
    const bool erased = win32core::callWindow(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    if (keepOpen) {
        *keepOpen = dc;
    } else if (dc) {
        provider->closePaintDC(window, dc);
    }
    return erased;
}

// The update region (client coordinates) moved to the canvas and cut to
// what the window may draw on.
Region visibleUpdate(HWND window, Region update) {
    // A window without a canvas position, such as a message-only one, has nothing visible. The
    // clip follows the window's own clip styles.
    win32core::CanvasPosition position{};
    if (!win32core::getCanvasPosition(window, position)) return Region();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    Region clip = win32core::visibleRegion(window, true, (style & WS_CLIPCHILDREN) != 0, (style & WS_CLIPSIBLINGS) != 0);
    update.offset(position.clientOrigin.x, position.clientOrigin.y);
    clip.intersect(update);
    return clip;
}

} // namespace

namespace win32core {

void setPaintProvider(IPaintProvider* provider) { g_paintProvider.store(provider); }

IPaintProvider* getPaintProvider() { return g_paintProvider.load(); }

void invalidateWindow(HWND window, const RECT* rect, bool erase, bool allChildren) {
    invalidate(window, rect, erase, allChildren ? Children::All : Children::Default);
}

// The message is not removed: the same WM_PAINT is answered until BeginPaint or validation empties
// the update. The walk is depth-first from the back of the list. A hidden window hides its whole
// subtree, because its children are never pushed.
bool findPaintMessage(DWORD threadId, const MessageFilter& filter, MSG& message) {
    if (!filter.matchesNumber(WM_PAINT)) return false;
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    // Parents before their children; among siblings the bottom one first.
    std::vector<HWND> pending(table.topLevelOrderLocked().begin(), table.topLevelOrderLocked().end());
    while (!pending.empty()) {
        HWND window = pending.back();
        pending.pop_back();
        Window* slot = table.findLocked(window);
        if (!slot || !(slot->style & WS_VISIBLE)) continue;
        if (slot->ownerThread == threadId && needsPaint(*slot) && filter.matchesWindow(window)) {
            message = MSG{window, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
            return true;
        }
        pending.insert(pending.end(), slot->children.begin(), slot->children.end());
    }
    return false;
}

// The canvas is the top-level window's rectangle, and every origin is relative to it. Message-only
// windows have no position.
bool getCanvasPosition(HWND window, CanvasPosition& position) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findLocked(window);
    if (!slot || slot->messageOnly) return false;
    const HWND root = table.rootLocked(window);
    const Window* top = table.findLocked(root);
    if (!top) return false;
    const RECT windowRect = windowRectOnCanvas(table, *slot);
    const RECT clientRect = clientRectOnCanvas(table, *slot);
    position.topLevel = root;
    position.windowOrigin = POINT{windowRect.left, windowRect.top};
    position.clientOrigin = POINT{clientRect.left, clientRect.top};
    position.windowSize = SIZE{windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    position.clientSize = SIZE{clientRect.right - clientRect.left, clientRect.bottom - clientRect.top};
    position.canvasSize = SIZE{top->rect.right - top->rect.left, top->rect.bottom - top->rect.top};
    return true;
}

// Each ancestor's client rectangle cuts the region. An ancestor's siblings above it are cut only
// when that ancestor has WS_CLIPSIBLINGS. With clipChildren, each visible child's whole window
// rectangle is removed.
Region visibleRegion(HWND window, bool clientArea, bool clipChildren, bool clipSiblings) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findLocked(window);
    if (!slot || slot->messageOnly || !table.isVisibleLocked(*slot)) return Region();
    Region region(clientArea ? clientRectOnCanvas(table, *slot) : windowRectOnCanvas(table, *slot));
    if (clipSiblings) subtractSiblingsAbove(table, *slot, window, region);
    const Window* current = slot;
    while (Window* parent = table.findLocked(current->parent)) {
        region.intersect(clientRectOnCanvas(table, *parent));
        if (parent->style & WS_CLIPSIBLINGS) subtractSiblingsAbove(table, *parent, current->parent, region);
        current = parent;
    }
    if (clipChildren) {
        for (HWND childHandle : slot->children) {
            const Window* child = table.findLocked(childHandle);
            if (child && (child->style & WS_VISIBLE)) region.subtract(windowRectOnCanvas(table, *child));
        }
    }
    return region;
}

// Only top-level, non-message-only windows are reported. The back end is called after the table
// lock is released.
void notifyBackend(HWND window, IBackend::Change change) {
    IBackend* backend = getBackend();
    if (!backend) return;
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findLocked(window);
        if (!slot || slot->parent || slot->messageOnly) return;
        // A hidden window's peer takes its state when it shows again.
        const bool always = change == IBackend::Change::Shown || change == IBackend::Change::Hidden ||
                            change == IBackend::Change::Destroyed;
        if (!always && !(slot->style & WS_VISIBLE)) return;
    }
    backend->topLevelChanged(window, change);
}

} // namespace win32core

// Null (the desktop) is not implemented; a stale handle fails.
static bool isRedrawTarget(HWND window, const char* desktopCall) {
    if (window == nullptr) {
        win32core::logNotImplemented(desktopCall);
        return false;
    }
    if (IsWindow(window)) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

// Answers TRUE even when the window is hidden and nothing was invalidated.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!isRedrawTarget(window, "InvalidateRect of the desktop")) return FALSE;
    invalidate(window, rect, erase != FALSE, Children::Default);
    return TRUE;
}

// Touches only this window, never its children. Only with a null rectangle is a pending internal
// paint dropped as well.
BOOL ValidateRect(HWND window, const RECT* rect) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(window);
    if (!slot) return FALSE;
    validateLocked(table, *slot, rect, RDW_VALIDATE, Children::None);
    if (!rect) slot->internalPaint = false;
    return TRUE;
}

// The pending erase is cleared under the lock whenever erase is asked. WM_ERASEBKGND is sent only
// when the caller owns the window and the update region is not empty. The answer ignores internal
// paint requests.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    Region update;
    bool erasePending = false;
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findOrFailLocked(window);
        if (!slot) return FALSE;
        update = slot->update;
        erasePending = slot->erasePending;
        if (erase && erasePending) slot->erasePending = false;
    }
    if (rect) *rect = update.bounds();
    if (erase && erasePending && !update.empty() && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        eraseThrough(window, visibleUpdate(window, update), nullptr);
    }
    return update.empty() ? FALSE : TRUE;
}

// Steps run in order: invalidate, mark an internal paint, validate, wake, then paint now.
// RDW_ALLCHILDREN wins over RDW_NOCHILDREN.
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    if (!isRedrawTarget(window, "RedrawWindow of the desktop")) return FALSE;
    if (region) {
        win32core::logNotImplemented("RedrawWindow with a region (the whole client area is taken)");
        rect = nullptr;
    }
    if (flags & RDW_ERASENOW) win32core::logNotImplemented("RDW_ERASENOW");
    const Children children = (flags & RDW_ALLCHILDREN)   ? Children::All
                              : (flags & RDW_NOCHILDREN) ? Children::None
                                                         : Children::Default;
    if (flags & RDW_INVALIDATE) invalidate(window, rect, (flags & RDW_ERASE) != 0, children);
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findLocked(window);
        if (slot && (flags & RDW_INTERNALPAINT) && table.isVisibleLocked(*slot)) slot->internalPaint = true;
        if (slot && (flags & (RDW_VALIDATE | RDW_NOERASE | RDW_NOINTERNALPAINT))) {
            validateLocked(table, *slot, rect, flags, children);
        }
    }
    // An internal paint does not go through invalidate, so the owner thread is woken here to find
    // its WM_PAINT.
    if (flags & RDW_INTERNALPAINT) {
        if (auto queue = win32core::ThreadQueue::find(GetWindowThreadProcessId(window, nullptr))) queue->wake();
    }
    if (flags & RDW_UPDATENOW) updateNow(window, children);
    return TRUE;
}

// Paints this window and, whatever its clip style, every descendant that the calling thread owns
// and that needs it.
BOOL UpdateWindow(HWND window) { return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// The update region is taken out of the window, which leaves it empty, and the pending internal
// paint and erase are cleared. rcPaint is in client coordinates. The visible part on the canvas is
// kept for EndPaint. fErase is TRUE when the window did not erase.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    Region update;
    bool erase = false;
    {
        WindowTable& table = WindowTable::instance();
        auto lock = table.lock();
        Window* slot = table.findOrFailLocked(window);
        if (!slot) return nullptr;
        if (slot->ownerThread != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return nullptr;
        }
        update.swap(slot->update);
        slot->internalPaint = false;
        erase = slot->erasePending;
        slot->erasePending = false;
    }
    const Region clip = visibleUpdate(window, update);
    paint->rcPaint = update.bounds();
    storePaintedArea(*paint, clip.bounds());
    if (erase) {
        paint->fErase = eraseThrough(window, clip, &paint->hdc) ? FALSE : TRUE;
    } else if (win32core::IPaintProvider* provider = win32core::getPaintProvider()) {
        paint->hdc = provider->openPaintDC(window, clip);
    }
    return paint->hdc;
}

// Closes the DC and hands the painted canvas area to the back end for the window's top-level. An
// empty area presents nothing. The answer is always TRUE.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32core::IPaintProvider* provider = win32core::getPaintProvider();
    if (provider && paint->hdc) provider->closePaintDC(window, paint->hdc);
    const RECT area = paintedArea(*paint);
    win32core::IBackend* backend = win32core::getBackend();
    win32core::CanvasPosition position{};
    if (backend && !win32core::rectIsEmpty(area) && win32core::getCanvasPosition(window, position)) {
        backend->present(position.topLevel, area);
    }
    return TRUE;
}
