/*
 * Mirrors the core's top-level windows as toolkit frames and joins the core's message queue to the
 * toolkit's event loop on the GUI thread. Changes from other threads are forwarded with CallAfter,
 * and each queued call looks the backend up again. Painted pixels are kept per window in retained
 * canvases behind m_lock and shown through one queued refresh at a time. The queue's descriptor is
 * a loop source, so readable input drains core messages. m_pumping and m_drainDepth track nesting
 * so that core waits inside dispatch and pumping inside a drain behave.
 */
#include "CWxWindowBackend.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include <win32/gdi.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

#include "CPeerCanvas.h"
#include "CPeerFrame.h"
#include "RetainedCanvas.h"
#include "wxCursors.h"
#include "wxImageConversion.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace win32::wx {

namespace {

// How much one look at the toolkit or at our queue handles before it lets
// the other side run.
constexpr int MOST_EVENTS_PER_LOOK = 64;
constexpr int MOST_MESSAGES_PER_DRAIN = 256;
// While our messages are dispatched from the loop's queue source, GLib does
// not watch that source: a loop of ours started there waits in slices.
constexpr unsigned long NESTED_WAIT_SLICE_MS = 20;

// Set by the constructor and cleared by the destructor; queued calls and the source handler reach
// the backend only through it, so they do nothing once it is gone.
CWxWindowBackend* g_installed = nullptr;  // GUI thread

class QueueSourceHandler : public wxEventLoopSourceHandler {
public:
    void OnReadWaiting() override {
        // Runs when the queue descriptor turns readable in the toolkit loop.
        if (CWxWindowBackend* backend = CWxWindowBackend::installed()) backend->queueReadable();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

bool readable(int fd) {
    // A zero timeout only asks whether input is waiting and never blocks.
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN);
}

long peerStyleOf(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    // WS_CAPTION is two bits, so both must be set for a title bar; menu, minimize and maximize
    // boxes count only with one.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    long peer = 0;
    if (caption) {
        peer |= wxCAPTION;
        if (style & WS_SYSMENU) peer |= wxSYSTEM_MENU | wxCLOSE_BOX;
        if (style & WS_MINIMIZEBOX) peer |= wxMINIMIZE_BOX;
        if (style & WS_MAXIMIZEBOX) peer |= wxMAXIMIZE_BOX;
    }
    if (style & WS_THICKFRAME) peer |= wxRESIZE_BORDER;
    // A window with neither caption nor sizing border gets no decoration.
    if (!caption && !(style & WS_THICKFRAME)) peer |= wxBORDER_NONE;
    if (exStyle & WS_EX_TOOLWINDOW) peer |= wxFRAME_TOOL_WINDOW;
    if (exStyle & WS_EX_TOPMOST) peer |= wxSTAY_ON_TOP;
    // Owned windows stay off the taskbar unless WS_EX_APPWINDOW asks for it.
    if (GetWindow(window, GW_OWNER) && !(exStyle & WS_EX_APPWINDOW)) peer |= wxFRAME_NO_TASKBAR;
    return peer;
}

// GTK is loaded with wxWidgets but its headers are not at hand: the owner
// is made the transient parent through the function looked up at run time,
// without making the owner's peer the wx parent (which would destroy the
// owned peer with it).
void setTransientOwner(wxFrame& peer, wxFrame* owner) {
    using SetTransientFor = void (*)(void* window, void* parent);
    // Looked up once; where the symbol is missing nothing is done.
    static const auto setTransientFor = reinterpret_cast<SetTransientFor>(dlsym(RTLD_DEFAULT, "gtk_window_set_transient_for"));
    if (setTransientFor && peer.GetHandle()) setTransientFor(peer.GetHandle(), owner ? owner->GetHandle() : nullptr);
}

// The program class the desktop groups the windows by: the class part of
// the shown peer's WM_CLASS on X11 (GDK sets its own when the frame is
// realized). Through the functions looked up at run time, as above; nothing
// changes where they are missing or the peer is no X11 window.
void applyProgramClass(wxFrame& peer) {
    const std::u16string id = win32core::getApplicationId();
    if (id.empty()) return;
    struct ClassHint {
        const char* name;
        const char* programClass;
    };
    using GetGdkWindow = void* (*)(void* widget);
    using GetXid = unsigned long (*)(void* gdkWindow);
    using GetGdkDisplay = void* (*)(void* gdkWindow);
    using GetXDisplay = void* (*)(void* gdkDisplay);
    using GetProgramName = const char* (*)();
    using SetClassHint = int (*)(void* display, unsigned long window, ClassHint* hint);
    using GetType = unsigned long (*)();
    using IsInstanceOf = int (*)(void* instance, unsigned long type);
    static const auto gdkWindowOf = reinterpret_cast<GetGdkWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xidOf = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    static const auto displayOf = reinterpret_cast<GetGdkDisplay>(dlsym(RTLD_DEFAULT, "gdk_window_get_display"));
    static const auto xDisplayOf = reinterpret_cast<GetXDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto programName = reinterpret_cast<GetProgramName>(dlsym(RTLD_DEFAULT, "g_get_prgname"));
    static const auto setClassHint = reinterpret_cast<SetClassHint>(dlsym(RTLD_DEFAULT, "XSetClassHint"));
    static const auto x11WindowType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_type"));
    static const auto isInstanceOf = reinterpret_cast<IsInstanceOf>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    if (!gdkWindowOf || !xidOf || !displayOf || !xDisplayOf || !programName || !setClassHint || !x11WindowType ||
        !isInstanceOf) {
        return;
    }
    void* gdkWindow = peer.GetHandle() ? gdkWindowOf(peer.GetHandle()) : nullptr;
    // Only X11 GDK windows carry WM_CLASS; other windowing backends are left alone.
    if (!gdkWindow || !isInstanceOf(gdkWindow, x11WindowType())) return;
    const std::string programClass = win32core::utf8Of(id.c_str());
    const char* name = programName();
    // The instance part is the program name GLib reports, or the class itself when there is none.
    ClassHint hint{name ? name : programClass.c_str(), programClass.c_str()};
    setClassHint(xDisplayOf(displayOf(gdkWindow)), xidOf(gdkWindow), &hint);
}

std::u16string windowText(HWND window) {
    // One extra unit for the terminator; the string is then cut to the count actually copied, so a
    // failing call leaves it empty.
    std::u16string text(static_cast<size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

RECT unite(const RECT& a, const RECT& b) {
    // An empty first rectangle is replaced, not united, so the first dirty rectangle stands alone.
    if (IsRectEmpty(&a)) return b;
    RECT both;
    UnionRect(&both, &a, &b);
    return both;
}

} // namespace

// Marks a pump on the stack for its lifetime: the loop for wait and runPending, nullptr for a
// queue drain. queueReadable and runPending read the innermost entry.
class CWxWindowBackend::PumpScope {
public:
    PumpScope(CWxWindowBackend& backend, wxEventLoopBase* loop) : m_backend(backend) { m_backend.m_pumping.push_back(loop); }
    ~PumpScope() { m_backend.m_pumping.pop_back(); }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;

private:
    CWxWindowBackend& m_backend;
};

// Records the constructing thread as the GUI thread and adds the queue descriptor to the toolkit
// loop, so posted messages wake it.
CWxWindowBackend::CWxWindowBackend() : m_guiThread(GetCurrentThreadId()), m_sourceHandler(new QueueSourceHandler) {
    g_installed = this;
    m_source = wxEventLoopBase::AddSourceForFD(win32core::getThreadQueueFd(), m_sourceHandler.get(), wxEVENT_SOURCE_INPUT);
}

CWxWindowBackend::~CWxWindowBackend() {
    // The source goes first so no handler call comes during teardown; destroyPeer erases each
    // entry, which ends the loop.
    delete m_source;
    while (!m_peers.empty()) destroyPeer(m_peers.begin()->first);
    g_installed = nullptr;
}

CWxWindowBackend* CWxWindowBackend::installed() { return g_installed; }

bool CWxWindowBackend::onGuiThread() const { return GetCurrentThreadId() == m_guiThread; }

void CWxWindowBackend::topLevelChanged(HWND window, Change change) {
    if (onGuiThread()) {
        applyChange(window, change);
        return;
    }
    // Captures values only, since the backend may be gone when the call runs.
    wxTheApp->CallAfter([window, change] {
        if (CWxWindowBackend* backend = installed()) backend->applyChange(window, change);
    });
}

void CWxWindowBackend::applyChange(HWND window, Change change) {
    // A window that no longer exists is handled as destroyed whatever change was reported.
    if (!IsWindow(window)) change = Change::Destroyed;
    CPeerFrame* peer = peerOf(window);
    switch (change) {
    case Change::Shown: showPeer(window); return;
    case Change::Hidden:
        if (peer) peer->Hide();
        return;
    case Change::Geometry:
        if (peer) peer->applyGeometry();
        return;
    case Change::Style:
        // The frame was made with the old style, so a style that maps differently rebuilds the
        // peer; otherwise only the size limits are updated.
        if (peer && peer->peerStyle() != peerStyleOf(window)) {
            destroyPeer(window);
            showPeer(window);
        } else if (peer) {
            peer->applySizeLimits();
        }
        return;
    case Change::Text:
        if (peer) peer->SetTitle(wxStringOf(windowText(window)));
        return;
    case Change::Destroyed:
        destroyPeer(window);
        // Canvas and active window are dropped under m_lock, since present and foreground read
        // them from other threads.
        std::lock_guard<std::mutex> guard(m_lock);
        m_canvases.erase(window);
        if (m_active == window) m_active = nullptr;
        return;
    }
}

CPeerFrame* CWxWindowBackend::peerOf(HWND window) const {
    auto found = m_peers.find(window);
    return found == m_peers.end() ? nullptr : found->second;
}

CPeerFrame* CWxWindowBackend::makePeer(HWND window) {
    auto* peer = new CPeerFrame(*this, window, retainedCanvas(window, true), peerStyleOf(window));
    m_peers[window] = peer;
    peer->SetTitle(wxStringOf(windowText(window)));
    // The core's pixels are read only on the window's own thread.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        // A window painted before it had a peer shows what it painted.
        std::shared_ptr<RetainedCanvas> canvas = retainedCanvas(window, true);
        std::lock_guard<std::mutex> guard(canvas->lock);
        // The huge rectangle asks for the whole window.
        win32::gdi::copyCanvasPart(window, RECT{0, 0, INT32_MAX, INT32_MAX}, canvas->pixels);
    }
    // New peers pick up the current cursor.
    if (m_cursor) peer->canvas()->SetCursor(wxCursorOf(m_cursor));
    return peer;
}

void CWxWindowBackend::showPeer(HWND window) {
    // Hidden windows get no peer until they are shown.
    if (!IsWindowVisible(window)) return;
    CPeerFrame* peer = peerOf(window);
    if (!peer) peer = makePeer(window);
    // Placed before showing, with no decoration known, and again after, once the frame is on the
    // screen and its decoration can be measured.
    peer->applyGeometry();
    peer->applySizeLimits();
    HWND owner = GetWindow(window, GW_OWNER);
    const bool activate = !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    if (activate) {
        peer->Show();
    } else {
        peer->ShowWithoutActivating();
    }
    // The peer of the owner's root window becomes the transient parent, or none when that window
    // has no peer.
    setTransientOwner(*peer, owner ? peerOf(GetAncestor(owner, GA_ROOT)) : nullptr);
    applyProgramClass(*peer);
    peer->applyGeometry();
}

void CWxWindowBackend::destroyPeer(HWND window) {
    auto found = m_peers.find(window);
    if (found == m_peers.end()) return;
    CPeerFrame* peer = found->second;
    // Removed from the map and detached before Destroy, so the frame's destructor, whenever it
    // runs, does not call peerGone.
    m_peers.erase(found);
    peer->detach();
    peer->Destroy();
}

void CWxWindowBackend::peerGone(CPeerFrame* peer) {
    auto found = m_peers.find(peer->window());
    // Erases only when the map still points to this peer, so a rebuilt peer for the same window is
    // kept.
    if (found != m_peers.end() && found->second == peer) m_peers.erase(found);
}

std::shared_ptr<RetainedCanvas> CWxWindowBackend::retainedCanvas(HWND window, bool make) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::shared_ptr<RetainedCanvas>& canvas = m_canvases[window];
    // Null when there is no canvas and make is false.
    if (!canvas && make) canvas = std::make_shared<RetainedCanvas>();
    return canvas;
}

void CWxWindowBackend::present(HWND window, const RECT& dirty) {
    std::shared_ptr<RetainedCanvas> canvas = retainedCanvas(window, true);
    {
        std::lock_guard<std::mutex> guard(canvas->lock);
        win32::gdi::copyCanvasPart(window, dirty, canvas->pixels);
        // Dirty rectangles pile up until the next refresh: 0,0-10,10 then 20,20-30,30 give unshown
        // 0,0-30,30.
        canvas->unshown = unite(canvas->unshown, dirty);
        // One refresh is queued per batch; later presents only widen unshown for it.
        if (canvas->refreshQueued) return;
        canvas->refreshQueued = true;
    }
    if (onGuiThread()) {
        refreshPeer(window);
        return;
    }
    wxTheApp->CallAfter([window] {
        if (CWxWindowBackend* backend = installed()) backend->refreshPeer(window);
    });
}

void CWxWindowBackend::refreshPeer(HWND window) {
    std::shared_ptr<RetainedCanvas> canvas = retainedCanvas(window, false);
    if (!canvas) return;
    RECT unshown{0, 0, 0, 0};
    {
        std::lock_guard<std::mutex> guard(canvas->lock);
        unshown = canvas->unshown;
        // Reset under the lock, so a present after this point queues a new refresh.
        canvas->unshown = RECT{0, 0, 0, 0};
        canvas->refreshQueued = false;
    }
    CPeerFrame* peer = peerOf(window);
    // A window shown before the back end was attached gets its peer now.
    if (!peer && IsWindowVisible(window)) {
        showPeer(window);
        peer = peerOf(window);
    }
    // With no peer the unshown area is dropped, but the pixels stay in the canvas for when a peer
    // is made.
    if (peer) peer->refreshWindowPart(unshown);
}

void CWxWindowBackend::wake(DWORD) {
    // The queue descriptor is a source of the GUI thread's loop: a post makes
    // it readable, which wakes the loop. Other threads wait in the core.
}

void CWxWindowBackend::dispatchPending(wxEventLoopBase& loop) {
    // At most MOST_EVENTS_PER_LOOK toolkit events, then the toolkit's pending events such as
    // CallAfter calls.
    for (int i = 0; i < MOST_EVENTS_PER_LOOK && loop.Pending(); ++i) loop.Dispatch();
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
}

bool CWxWindowBackend::wait(int queueFd, int timeoutMs) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // False when this thread cannot wait here, which leaves the waiting to the core.
    if (!onGuiThread() || !loop) return false;
    PumpScope scope(*this, loop);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        dispatchPending(*loop);
        // m_wakePending is set by queueReadable when the queue turned readable during this wait.
        if (m_wakePending || readable(queueFd)) {
            m_wakePending = false;
            return true;
        }
        const bool nested = m_drainDepth > 0;
        // With no limit and no drain underneath, the loop blocks until some source fires, the
        // queue included.
        if (timeoutMs < 0 && !nested) {
            loop->Dispatch();
            continue;
        }
        unsigned long slice = NESTED_WAIT_SLICE_MS;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A spent timeout also returns true.
            if (left.count() <= 0) return true;
            // Example: a 50 ms wait inside a drain runs slices of 20, 20 and 10 ms, checking the
            // queue between them; outside a drain the whole remainder is one slice.
            slice = nested ? std::min(slice, static_cast<unsigned long>(left.count())) : static_cast<unsigned long>(left.count());
        }
        loop->DispatchTimeout(slice);
    }
}

void CWxWindowBackend::runPending() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!onGuiThread() || !loop) return;
    // Inside the loop's own dispatching of our queue it is not pumped again.
    if (!m_pumping.empty() && m_pumping.back() == nullptr) return;
    PumpScope scope(*this, loop);
    dispatchPending(*loop);
}

void CWxWindowBackend::queueReadable() {
    win32core::resetThreadQueueFd();
    // When the innermost pump is a wait on the active loop, that wait is only told to return, and
    // the messages stay queued.
    if (!m_pumping.empty() && m_pumping.back() == wxEventLoopBase::GetActive()) {
        m_wakePending = true;
        return;
    }
    dispatchQueue();
}

void CWxWindowBackend::dispatchQueue() {
    PumpScope scope(*this, nullptr);
    // A nonzero depth makes waits started inside a message handler run in slices.
    ++m_drainDepth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{m_drainDepth};
    MSG message;
    for (int handled = 0; handled < MOST_MESSAGES_PER_DRAIN; ++handled) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return;
        if (message.message == WM_QUIT) {
            // Left for the program's own loop; this loop does not end on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Reached only after MOST_MESSAGES_PER_DRAIN messages, when more may be queued; every thread
    // is woken so they are not left waiting.
    win32core::wakeAllThreads();
}

void CWxWindowBackend::captureChanged(HWND) {
    // GTK grabs the pointer for the window a button was pressed in, which
    // is where our captures start; the core routes captured input itself.
}

void CWxWindowBackend::cursorChanged(HCURSOR cursor) {
    if (!onGuiThread()) {
        wxTheApp->CallAfter([cursor] {
            if (CWxWindowBackend* backend = installed()) backend->cursorChanged(cursor);
        });
        return;
    }
    // Kept so that peers made later get the same cursor.
    m_cursor = cursor;
    applyCursor();
}

void CWxWindowBackend::applyCursor() {
    const wxCursor cursor = wxCursorOf(m_cursor);
    for (const auto& [window, peer] : m_peers) peer->canvas()->SetCursor(cursor);
}

bool CWxWindowBackend::foreground(HWND& window) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Always succeeds; the window is null when no peer is active.
    window = m_active;
    return true;
}

void CWxWindowBackend::peerActivated(HWND window, bool active) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Deactivation clears the active window only if it is still this one, since another peer's
        // activation may have come first.
        if (active) {
            m_active = window;
        } else if (m_active == window) {
            m_active = nullptr;
        }
    }
    if (!active) return;
    // The core's active window follows the desktop: the window's own thread uses SetActiveWindow,
    // any other thread SetForegroundWindow.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        SetActiveWindow(window);
    } else {
        SetForegroundWindow(window);
    }
}

} // namespace win32::wx
