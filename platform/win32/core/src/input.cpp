// Input: injected mouse and keys routed through our own hit testing, the
// keyboard focus, activation, mouse capture, key state, the cursor and
// character translation.
//
// Lock order: the input lock may be held while the window table's lock is
// taken, never the other way round.

#include <win32/IBackend.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>

#include "ThreadQueue.h"
#include "WindowTable.h"
#include "internal.h"

using win32core::MouseButton;
using win32core::ThreadQueue;
using win32core::Window;
using win32core::WindowTable;

namespace {

// Simulates Win32 input for the windows kept in WindowTable. Injected mouse events are hit tested
// through WindowFromPoint and descend, or sent to the capture window, then turned into double
// clicks and leave or hover notices, and posted to the owning thread's ThreadQueue. Injected keys
// update a global key array and go to the foreground thread's focus, its active window or the
// foreground window. One lock-guarded InputState holds per-thread focus and activation, the
// foreground window, capture, cursor and tracking. A thread_local key array advances in
// inputMessageTaken as each thread takes input, and GetKeyState and TranslateMessage read that
// copy.
constexpr UINT DOUBLE_CLICK_TIME = 500;
constexpr DWORD DEFAULT_HOVER_TIME = 400;
// Half the side of the hover rectangle (Windows' default is 4 x 4 pixels).
constexpr int HOVER_SLACK = 2;
// Cursor handles from LoadCursorW are this value ORed with the resource id, so they never collide
// with a null handle.
constexpr uintptr_t SYSTEM_CURSOR_BASE = 0x3F000000;

// Focus and activation for one thread. Entries are keyed by thread id and are created by
// std::map::operator[] on first lookup; nothing in this file erases them.
struct ThreadInput {
    HWND focus = nullptr;
    HWND active = nullptr;
};

// The last button-down that may start a double click. A second matching down turns into a DBLCLK
// message and resets this record.
struct LastClick {
    HWND window = nullptr;
    UINT message = 0;
    POINT point{0, 0};
    DWORD time = 0;
};

// The one process-wide input record. Mouse capture, the foreground window and the key array are
// global, not per thread, while focus and activation are per thread through threads.
struct InputState {
    std::mutex lock;
    std::map<DWORD, ThreadInput> threads;  // guarded by lock
    // Set by SetActiveWindow and SetForegroundWindow; cleared by leave only when the window is
    // being destroyed.
    HWND foreground = nullptr;             // guarded by lock
    HWND capture = nullptr;                // guarded by lock
    std::array<BYTE, 256> keys{};          // guarded by lock; 0x80 down, 0x01 toggled
    POINT cursorPosition{0, 0};            // guarded by lock
    HCURSOR cursor = nullptr;              // guarded by lock
    LastClick lastClick;                   // guarded by lock
    HWND leaveTracked = nullptr;           // guarded by lock
    HWND hoverTracked = nullptr;           // guarded by lock
    DWORD hoverTime = 0;                   // guarded by lock
    POINT hoverPoint{0, 0};                // guarded by lock
    DWORD hoverSince = 0;                  // guarded by lock
    UINT_PTR hoverTimer = 0;               // guarded by lock; a timer of the hover window's thread
};

// Allocated once and never deleted, so it stays reachable during static destruction. The
// function-local static is initialized in a thread-safe way.
InputState& state() {
    static InputState* input = new InputState;
    return *input;
}

// The key state as of the last input message this thread took.
thread_local std::array<BYTE, 256> t_keys{};

// Stored handles may outlive their windows, so every read of a stored HWND goes through this and
// yields null for a dead one.
HWND validOrNull(HWND window) { return IsWindow(window) ? window : nullptr; }

// The toggle bit flips only on a fresh press, not on auto-repeat. Example: 0x00 down gives 0x81,
// up gives 0x01, and a second down while held stays 0x81. Keys outside the array are ignored.
void setKey(std::array<BYTE, 256>& keys, UINT key, bool down) {
    if (key >= keys.size()) return;
    if (down && !(keys[key] & 0x80)) keys[key] ^= 0x01;
    keys[key] = static_cast<BYTE>(down ? keys[key] | 0x80 : keys[key] & ~0x80);
}

// Pressing a left or right modifier also presses the generic one.
UINT genericKey(UINT key) {
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return key;
    }
}

// Keeps VK_SHIFT, VK_CONTROL and VK_MENU in step with their sided keys. A generic key passed
// directly maps to itself, so only it is set.
void setKeyAndGeneric(std::array<BYTE, 256>& keys, UINT key, bool down) {
    setKey(keys, key, down);
    if (genericKey(key) != key) setKey(keys, genericKey(key), down);
}

UINT buttonKey(MouseButton button) {
    switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    }
    return VK_LBUTTON;
}

UINT buttonMessage(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return WM_LBUTTONDOWN;
}

// Builds the MK_* wParam of mouse messages from the down bits. Alt has no MK flag and is not
// reported.
WPARAM mouseKeyFlags(const std::array<BYTE, 256>& keys) {
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

// Walks down from window into the child holding screen. It stops at a disabled window, at a point
// outside the client area, or where no visible, non-transparent child contains the point. The
// caller must hold the table lock. Child rects are compared in the parent's client coordinates,
// and the first match in the children list wins. A disabled window is returned itself, so its
// children get no hit; enabledChain later drops the event.
HWND descend(WindowTable& table, HWND window, POINT screen) {
    for (;;) {
        Window* slot = table.findLocked(window);
        if (!slot || (slot->style & WS_DISABLED)) return window;
        const POINT origin = table.clientScreenOriginLocked(*slot);
        const POINT inClient{screen.x - origin.x, screen.y - origin.y};
        const RECT client = table.clientRectLocked(*slot);
        // The point is shifted back into the frame of clientRectLocked before testing, since that
        // rect need not start at 0,0.
        if (!PtInRect(&client, POINT{inClient.x + client.left, inClient.y + client.top})) return window;
        HWND hit = nullptr;
        for (HWND child : slot->children) {
            const Window* candidate = table.findLocked(child);
            if (!candidate || !(candidate->style & WS_VISIBLE) || candidate->hitTestTransparent) continue;
            if (PtInRect(&candidate->rect, inClient)) {
                hit = child;
                break;
            }
        }
        if (!hit) return window;
        window = hit;
    }
}

// Input for a window whose entry or thread queue no longer exists is dropped silently. The MSG
// carries the current tick count and the screen point.
void postInputTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    auto info = WindowTable::instance().lookup(window);
    if (!info) return;
    auto queue = ThreadQueue::find(info->ownerThread);
    if (!queue) return;
    queue->postInput(MSG{window, message, wParam, lParam, GetTickCount(), screen});
}

// Takes the table lock itself, so callers must not hold it.
bool enabledChain(HWND window) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findLocked(window);
    return slot && table.isEnabledLocked(*slot) && table.isVisibleLocked(*slot);
}

// Same thread: the call runs synchronously and returns after the handler. Other thread: the
// message is only posted, and the handler runs later on that thread.
void sendOrCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        win32core::callWindow(window, message, wParam, lParam);
    } else {
        PostMessageW(window, message, wParam, lParam);
    }
}

// The mouse is over target (null: over no window): a window tracked for
// leaving gets WM_MOUSELEAVE when that is another window; a move further
// than the hover rectangle restarts the hover wait.
void trackMouseAt(HWND target, POINT screen, UINT message) {
    // The hover restart below happens only on moves. Button messages update the leave state only.
    // Example: with hoverPoint (100,100), a move to (102,101) keeps waiting, but (103,100)
    // restarts the wait from now.
    InputState& input = state();
    HWND left = nullptr;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        if (input.leaveTracked && input.leaveTracked != target) {
            left = validOrNull(input.leaveTracked);
            // Leaving ends hover tracking of the same window too, so no hover message follows the
            // leave.
            if (input.hoverTracked == input.leaveTracked) input.hoverTracked = nullptr;
            input.leaveTracked = nullptr;
        }
        if (message == WM_MOUSEMOVE && input.hoverTracked == target &&
            (std::abs(screen.x - input.hoverPoint.x) > HOVER_SLACK ||
             std::abs(screen.y - input.hoverPoint.y) > HOVER_SLACK)) {
            input.hoverPoint = screen;
            input.hoverSince = GetTickCount();
        }
    }
    // Posted after the lock is released, so the receiver can call TrackMouseEvent again without
    // locking the mutex twice.
    if (left) PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

// Timer callback for hover. A timer id other than the current one is stale and is killed. Unsigned
// tick subtraction gives the right wait across a GetTickCount wraparound. If the mouse moved
// recently, the timer is re-armed for the rest of the wait. Example: hoverTime 400 with 150 ms
// waited re-arms for 250 ms.
void hoverTimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
    InputState& input = state();
    HWND hovered = nullptr;
    POINT point{0, 0};
    WPARAM flags = 0;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        if (timerId != input.hoverTimer) {
            KillTimer(nullptr, timerId);
            return;
        }
        const DWORD waited = GetTickCount() - input.hoverSince;
        if (validOrNull(input.hoverTracked) && waited < input.hoverTime) {
            SetTimer(nullptr, timerId, input.hoverTime - waited, hoverTimerProc);
            return;
        }
        // Hover tracking is one-shot: it is cleared whether or not a message is sent, and the
        // caller must call TrackMouseEvent again.
        KillTimer(nullptr, timerId);
        input.hoverTimer = 0;
        hovered = validOrNull(input.hoverTracked);
        input.hoverTracked = nullptr;
        point = input.cursorPosition;
        flags = mouseKeyFlags(input.keys);
    }
    // No message is sent if another window is now under the cursor.
    if (!hovered || WindowFromPoint(point) != hovered) return;
    ScreenToClient(hovered, &point);
    PostMessageW(hovered, WM_MOUSEHOVER, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

// Capture beats hit testing. useOverride carries flags computed by injectMouseButton after the
// button state changed, so a down reports its own MK bit and an up does not. forDoubleClick is
// true only for button downs.
void deliverMouse(POINT screen, UINT message, WPARAM keyFlagsOverride, bool useOverride, bool forDoubleClick) {
    InputState& input = state();
    HWND target = nullptr;
    WPARAM flags = 0;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        input.cursorPosition = screen;
        target = validOrNull(input.capture);
        flags = useOverride ? keyFlagsOverride : mouseKeyFlags(input.keys);
    }
    if (!target) target = WindowFromPoint(screen);
    // Runs before the enabled check, so moving onto a disabled window still ends leave tracking of
    // the previous one.
    trackMouseAt(target, screen, message);
    if (!target) return;
    // A disabled window, or one under a disabled parent (the owner of a
    // modal dialog's children), gets no mouse input.
    if (!enabledChain(target)) return;
    if (forDoubleClick && (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS)) {
        std::lock_guard<std::mutex> guard(input.lock);
        LastClick& last = input.lastClick;
        const DWORD now = GetTickCount();
        // Each axis may differ by half the system double-click rectangle. Example: with a 4-pixel
        // rectangle, clicks 2 pixels apart still pair.
        const bool near = std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                          std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (last.window == target && last.message == message && near && now - last.time <= DOUBLE_CLICK_TIME) {
            // The DOWN to DBLCLK offset is the same for left, right and middle, so one addition
            // serves all three buttons.
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            // Cleared so that a third quick click starts a new pair instead of giving a second
            // double click.
            last = LastClick{};
        } else {
            last = LastClick{target, message, screen, now};
        }
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    // Coordinates are packed into 16 bits each. Negative client coordinates wrap, so -5 becomes
    // 0xFFFB, which a signed read of the LPARAM recovers.
    postInputTo(target, message, flags, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), screen);
}

// The window keys go to: the focus of the foreground window's thread, else
// that thread's active window, else the foreground window itself.
HWND keyTarget(InputState& input) {
    // The caller must hold the input lock. The operator[] lookup inserts an empty ThreadInput for
    // a thread seen for the first time.
    HWND foreground = validOrNull(input.foreground);
    if (!foreground) return nullptr;
    const DWORD thread = GetWindowThreadProcessId(foreground, nullptr);
    const ThreadInput& threadInput = input.threads[thread];
    if (HWND focus = validOrNull(threadInput.focus)) return focus;
    if (HWND active = validOrNull(threadInput.active)) return active;
    return foreground;
}

char16_t shiftedDigit(UINT key) {
    static const char16_t symbols[] = u")!@#$%^&*(";
    // Callers pass only '0' to '9', so the index is 0 to 9. Example: shifted '2' gives '@'.
    return symbols[key - '0'];
}

// The character a key gives on a US keyboard with the thread's modifiers.
char16_t characterFor(UINT key, const std::array<BYTE, 256>& keys) {
    const bool shift = keys[VK_SHIFT] & 0x80;
    const bool control = keys[VK_CONTROL] & 0x80;
    const bool alt = keys[VK_MENU] & 0x80;
    const bool capsLock = keys[VK_CAPITAL] & 0x01;
    // Shift and Caps Lock cancel out. Example: Shift with Caps on gives 'a', which is 'A' plus 32.
    // Ctrl without Alt gives a control code, so Ctrl+C is 'C' minus 'A' plus 1, which is 3.
    if (key >= 'A' && key <= 'Z') {
        if (control && !alt) return static_cast<char16_t>(key - 'A' + 1);
        return static_cast<char16_t>(shift != capsLock ? key : key + 32);
    }
    // Ctrl with any non-letter gives no character, so TranslateMessage posts nothing.
    if (control) return 0;
    if (key >= '0' && key <= '9') return shift ? shiftedDigit(key) : static_cast<char16_t>(key);
    // Numpad digits ignore Shift and Num Lock.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    struct Oem {
        UINT key;
        char16_t plain;
        char16_t shifted;
    };
    static const Oem oem[] = {
        {VK_SPACE, u' ', u' '},       {VK_RETURN, u'\r', u'\r'},    {VK_BACK, 8, 8},
        {VK_TAB, u'\t', u'\t'},       {VK_ESCAPE, 27, 27},          {VK_OEM_1, u';', u':'},
        {VK_OEM_PLUS, u'=', u'+'},    {VK_OEM_COMMA, u',', u'<'},   {VK_OEM_MINUS, u'-', u'_'},
        {VK_OEM_PERIOD, u'.', u'>'},  {VK_OEM_2, u'/', u'?'},       {VK_OEM_3, u'`', u'~'},
        {VK_OEM_4, u'[', u'{'},       {VK_OEM_5, u'\\', u'|'},      {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},      {VK_MULTIPLY, u'*', u'*'},    {VK_ADD, u'+', u'+'},
        {VK_SUBTRACT, u'-', u'-'},    {VK_DECIMAL, u'.', u'.'},     {VK_DIVIDE, u'/', u'/'},
    };
    for (const Oem& entry : oem) {
        if (entry.key == key) return shift ? entry.shifted : entry.plain;
    }
    return 0;
}

// Swaps capture under the lock, then notifies outside it. The old capture window gets
// WM_CAPTURECHANGED naming the new one, and the backend hears of every change, including release
// to null. Setting the same window again sends nothing.
void setCapture(HWND window) {
    HWND previous = nullptr;
    {
        InputState& input = state();
        std::lock_guard<std::mutex> guard(input.lock);
        previous = validOrNull(input.capture);
        input.capture = window;
    }
    if (previous && previous != window) {
        sendOrCall(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    if (previous != window) {
        if (win32core::IBackend* backend = win32core::getBackend()) backend->captureChanged(window);
    }
}

// What is left when a window goes away or hides: focus inside it moves to
// its parent (nothing for a top-level window), capture ends, and an active
// window hands activation to its owner.
void leave(HWND window, bool destroying) {
    InputState& input = state();
    HWND focus = nullptr;
    HWND active = nullptr;
    bool hadCapture = false;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        // Reads the calling thread's focus and activation, so it acts on them only when called on
        // the thread that holds them.
        const ThreadInput& threadInput = input.threads[GetCurrentThreadId()];
        focus = threadInput.focus;
        active = threadInput.active;
        hadCapture = input.capture == window;
        if (input.foreground == window && destroying) input.foreground = nullptr;
    }
    if (focus && (focus == window || IsChild(window, focus))) {
        HWND parent = GetAncestor(window, GA_PARENT);
        // Focus moves to the parent only when that parent is visible; otherwise the thread's focus
        // is cleared.
        SetFocus(parent && IsWindowVisible(parent) ? parent : nullptr);
    }
    if (hadCapture) ReleaseCapture();
    if (active == window) {
        HWND owner = GetWindow(window, GW_OWNER);
        const bool ownerUsable = owner && IsWindowVisible(owner) && IsWindowEnabled(owner);
        // SetActiveWindow(nullptr) also clears the thread's focus.
        SetActiveWindow(ownerUsable ? owner : nullptr);
    }
}

} // namespace

namespace win32core {

void injectMouseMove(POINT screenPoint) { deliverMouse(screenPoint, WM_MOUSEMOVE, 0, false, false); }

// The global button state changes before delivery, so GetAsyncKeyState inside a handler already
// sees the new state. Only downs take part in double-click pairing.
void injectMouseButton(POINT screenPoint, MouseButton button, bool down) {
    WPARAM flags = 0;
    {
        InputState& input = state();
        std::lock_guard<std::mutex> guard(input.lock);
        setKey(input.keys, buttonKey(button), down);
        flags = mouseKeyFlags(input.keys);
    }
    deliverMouse(screenPoint, buttonMessage(button, down), flags, true, down);
}

void injectClick(POINT screenPoint, MouseButton button) {
    injectMouseButton(screenPoint, button, true);
    injectMouseButton(screenPoint, button, false);
}

// Wheel input goes to the keyboard target first and uses hit testing only when there is none;
// capture is ignored. The position in lParam stays in screen coordinates. The delta is narrowed to
// 16 bits, so -120 becomes 0xFF88 in the high word.
void injectMouseWheel(POINT screenPoint, int delta, bool horizontal) {
    InputState& input = state();
    HWND target = nullptr;
    WPARAM flags = 0;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        input.cursorPosition = screenPoint;
        target = keyTarget(input);
        flags = mouseKeyFlags(input.keys);
    }
    if (!target) target = WindowFromPoint(screenPoint);
    if (!target || !enabledChain(target)) return;
    postInputTo(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(static_cast<SHORT>(delta))),
                MAKELPARAM(static_cast<WORD>(screenPoint.x), static_cast<WORD>(screenPoint.y)), screenPoint);
}

// Key codes 0 and above 0xFE are ignored. lParam gets a repeat count of 1, bit 29 when Alt is
// held, bit 30 when the key was already down and bit 31 on release. Example: F pressed with Alt
// held gives WM_SYSKEYDOWN with 0x20000001. Releasing left Alt gives WM_SYSKEYUP with 0xC0000001,
// because Alt itself always counts as a system key.
void injectKey(UINT virtualKey, bool down) {
    if (virtualKey == 0 || virtualKey > 0xFE) return;
    InputState& input = state();
    HWND target = nullptr;
    UINT message = 0;
    LPARAM lParam = 0;
    POINT cursor{0, 0};
    {
        std::lock_guard<std::mutex> guard(input.lock);
        const bool wasDown = (input.keys[virtualKey] & 0x80) != 0;
        setKeyAndGeneric(input.keys, virtualKey, down);
        const bool alt = (input.keys[VK_MENU] & 0x80) != 0;
        const bool control = (input.keys[VK_CONTROL] & 0x80) != 0;
        const bool system = (alt && !control) || virtualKey == VK_F10 || genericKey(virtualKey) == VK_MENU;
        message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        DWORD flags = 1;
        if (alt) flags |= 1u << 29;
        if (wasDown) flags |= 1u << 30;
        if (!down) flags |= 1u << 31;
        lParam = static_cast<LPARAM>(flags);
        target = keyTarget(input);
        cursor = input.cursorPosition;
    }
    // With no foreground window the key changes state but is not delivered.
    if (target) postInputTo(target, message, virtualKey, lParam, cursor);
}

void injectKeyPress(UINT virtualKey) {
    injectKey(virtualKey, true);
    injectKey(virtualKey, false);
}

// Clears only the global keys, click history, tracking and the calling thread's t_keys. Focus,
// activation, capture, cursor and any pending hover timer stay as they are. A stale hover timer
// finds hoverTracked null and does nothing.
void resetInputState() {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    input.keys.fill(0);
    input.lastClick = LastClick{};
    input.leaveTracked = nullptr;
    input.hoverTracked = nullptr;
    t_keys.fill(0);
}

// A transparent child is skipped by descend, so points over it hit its parent or a later sibling.
// Top-level windows are not checked for this flag.
void setHitTestTransparent(HWND window, bool transparent) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    if (Window* slot = table.findLocked(window)) slot->hitTestTransparent = transparent;
}

// Called as a thread takes each input message, so t_keys reflects the messages handled so far, not
// the injected state. Key messages update state and return; mouse messages fall through to the
// cursor query; any other message returns.
void inputMessageTaken(const MSG& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: setKeyAndGeneric(t_keys, static_cast<UINT>(message.wParam), true); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: setKeyAndGeneric(t_keys, static_cast<UINT>(message.wParam), false); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: setKey(t_keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: setKey(t_keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: setKey(t_keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: setKey(t_keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: setKey(t_keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: setKey(t_keys, VK_MBUTTON, false); break;
    case WM_MOUSEMOVE: break;
    default: return;
    }
    // The window under the mouse chooses the cursor, unless it is captured.
    if (GetCapture() == nullptr && IsWindow(message.hwnd)) {
        // The hit-test code is always HTCLIENT, and the triggering mouse message goes in the high
        // word.
        callWindow(message.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(message.hwnd),
                   MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(message.message)));
    }
}

void windowGoing(HWND window) { leave(window, true); }

void windowHidden(HWND window) { leave(window, false); }

// Inserts an empty entry for an unseen thread, so the first call for any thread returns null.
HWND activeWindowOfThread(DWORD threadId) {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return validOrNull(input.threads[threadId].active);
}

} // namespace win32core

// Top-level windows are tried in topLevelOrderLocked order, and the first visible one whose screen
// rect holds the point wins. The point then descends through children. Disabled windows are not
// skipped, unlike in mouse delivery.
HWND WindowFromPoint(POINT point) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    for (HWND top : table.topLevelOrderLocked()) {
        Window* slot = table.findLocked(top);
        if (!slot || !(slot->style & WS_VISIBLE)) continue;
        if (!PtInRect(&slot->rect, point)) continue;
        return descend(table, top, point);
    }
    return nullptr;
}

// Only direct children are tested, with point in the parent's client coordinates. It returns null
// outside the client box, the first matching child, or else parent itself. CWP_ALL sets no flag,
// so ChildWindowFromPoint skips nothing.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    WindowTable& table = WindowTable::instance();
    auto lock = table.lock();
    Window* slot = table.findOrFailLocked(parent);
    if (!slot) return nullptr;
    const RECT client = table.clientRectLocked(*slot);
    const RECT box{0, 0, client.right - client.left, client.bottom - client.top};
    if (!PtInRect(&box, point)) return nullptr;
    for (HWND child : slot->children) {
        const Window* candidate = table.findLocked(child);
        if (!candidate) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(candidate->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (candidate->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (candidate->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&candidate->rect, point)) return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

// Focus can be set only on a window of the calling thread. Its top-level root is activated first,
// so focus never rests outside the active window. A disabled or minimized window or ancestor
// refuses focus without setting an error.
HWND SetFocus(HWND window) {
    InputState& input = state();
    const DWORD thread = GetCurrentThreadId();
    if (window != nullptr) {
        WindowTable& table = WindowTable::instance();
        HWND root = nullptr;
        {
            auto lock = table.lock();
            Window* slot = table.findOrFailLocked(window);
            if (!slot) return nullptr;
            if (slot->ownerThread != thread) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            // A disabled window, or one in a disabled parent, takes no focus.
            for (Window* current = slot; current; current = table.findLocked(current->parent)) {
                if (current->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
            }
            root = table.rootLocked(window);
        }
        // The table lock is released first, because SetActiveWindow calls window procedures that
        // may take that lock again.
        if (win32core::activeWindowOfThread(thread) != root) SetActiveWindow(root);
    }
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        ThreadInput& threadInput = input.threads[thread];
        previous = validOrNull(threadInput.focus);
        // Setting focus to the window that already has it sends no messages.
        if (previous == window) return previous;
        threadInput.focus = window;
    }
    if (previous) win32core::callWindow(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // WM_SETFOCUS is skipped if the WM_KILLFOCUS handler has already moved focus elsewhere.
    if (window && GetFocus() == window) win32core::callWindow(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return validOrNull(input.threads[GetCurrentThreadId()].focus);
}

// Only a window of the calling thread may be activated, and it is first raised to its root.
// Activating a window also makes it the foreground window. The old window is told of deactivation
// before the new one is activated, and activating null also clears focus.
HWND SetActiveWindow(HWND window) {
    if (window != nullptr) {
        auto info = WindowTable::instance().lookup(window);
        if (!info) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (info->ownerThread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        window = GetAncestor(window, GA_ROOT);
    }
    InputState& input = state();
    HWND previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        ThreadInput& threadInput = input.threads[GetCurrentThreadId()];
        previous = validOrNull(threadInput.active);
        if (previous == window) return previous;
        threadInput.active = window;
        if (window) input.foreground = window;
    }
    if (previous) {
        win32core::callWindow(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window) {
        win32core::callWindow(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    } else {
        SetFocus(nullptr);
    }
    return previous;
}

HWND GetActiveWindow() { return win32core::activeWindowOfThread(GetCurrentThreadId()); }

HWND GetForegroundWindow() {
    HWND desktopFront = nullptr;
    win32core::IBackend* backend = win32core::getBackend();
    // When the backend reports a foreground window, its answer replaces the one kept here.
    if (backend && backend->foreground(desktopFront)) return validOrNull(desktopFront);
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return validOrNull(input.foreground);
}

// For the caller's own window this is a full activation with messages. For another thread's
// window, only the foreground and that thread's active window are recorded.
BOOL SetForegroundWindow(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetWindowThreadProcessId(root, nullptr) == GetCurrentThreadId()) {
        SetActiveWindow(root);
        return TRUE;
    }
    // Another thread's window: it becomes its thread's active window without
    // activation messages, which only that thread could receive.
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    input.foreground = root;
    input.threads[GetWindowThreadProcessId(root, nullptr)].active = root;
    return TRUE;
}

// The previous capture is read before the swap and returned. setCapture then sends
// WM_CAPTURECHANGED to it if it differs from window.
HWND SetCapture(HWND window) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND previous = GetCapture();
    setCapture(window);
    return previous;
}

BOOL ReleaseCapture() {
    setCapture(nullptr);
    return TRUE;
}

HWND GetCapture() {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return validOrNull(input.capture);
}

// Reads the thread's message-time state. The high bit marks down and the low bit toggled. Example:
// Caps Lock toggled but up gives 0x0001; held and toggled gives 0x8001, which is negative as a
// SHORT.
SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    const BYTE key = t_keys[static_cast<size_t>(virtualKey)];
    return static_cast<SHORT>(((key & 0x80) ? 0x8000 : 0) | (key & 0x01));
}

// Reads the global injected state and reports only the down bit, never the toggle.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return static_cast<SHORT>((input.keys[static_cast<size_t>(virtualKey)] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    *point = input.cursorPosition;
    return TRUE;
}

// TME_QUERY reports tracking regardless of window. TME_CANCEL clears only tracking that names this
// window. Asking to track leave while the cursor is elsewhere posts WM_MOUSELEAVE at once. Asking
// to track hover while not over the window is ignored.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& input = state();
    if (track->dwFlags & TME_QUERY) {
        std::lock_guard<std::mutex> guard(input.lock);
        const HWND tracked = validOrNull(input.leaveTracked) ? input.leaveTracked : validOrNull(input.hoverTracked);
        track->dwFlags = (input.leaveTracked ? TME_LEAVE : 0) | (input.hoverTracked ? TME_HOVER : 0);
        track->hwndTrack = tracked;
        track->dwHoverTime = input.hoverTime;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const HWND window = track->hwndTrack;
    if (track->dwFlags & TME_CANCEL) {
        std::lock_guard<std::mutex> guard(input.lock);
        if ((track->dwFlags & TME_LEAVE) && input.leaveTracked == window) input.leaveTracked = nullptr;
        if ((track->dwFlags & TME_HOVER) && input.hoverTracked == window) input.hoverTracked = nullptr;
        return TRUE;
    }
    POINT cursor{0, 0};
    // Cursor and hit test are read before the lock is taken, because both GetCursorPos and
    // WindowFromPoint take locks of their own.
    GetCursorPos(&cursor);
    const bool over = WindowFromPoint(cursor) == window;
    bool leaveNow = false;
    {
        std::lock_guard<std::mutex> guard(input.lock);
        if (track->dwFlags & TME_LEAVE) {
            if (over) {
                input.leaveTracked = window;
            } else {
                leaveNow = true;
            }
        }
        if ((track->dwFlags & TME_HOVER) && over) {
            input.hoverTracked = window;
            input.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? DEFAULT_HOVER_TIME : track->dwHoverTime;
            input.hoverPoint = cursor;
            input.hoverSince = GetTickCount();
            // Reuses the current timer id, so earlier waits are replaced, and hoverTimerProc
            // treats any other id as stale.
            input.hoverTimer = SetTimer(nullptr, input.hoverTimer, input.hoverTime, hoverTimerProc);
        }
    }
    if (leaveNow) PostMessageW(window, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = nullptr;
    {
        InputState& input = state();
        std::lock_guard<std::mutex> guard(input.lock);
        previous = input.cursor;
        input.cursor = cursor;
    }
    // The backend is told only when the handle actually changes.
    if (previous != cursor) {
        if (win32core::IBackend* backend = win32core::getBackend()) backend->cursorChanged(cursor);
    }
    return previous;
}

HCURSOR GetCursor() {
    InputState& input = state();
    std::lock_guard<std::mutex> guard(input.lock);
    return input.cursor;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only ids in this range with a null instance load. Example: id 32512 gives the handle
    // 0x3F007F00; anything else fails with ERROR_RESOURCE_NAME_NOT_FOUND.
    const bool system = id >= 32512 && id <= 32651;
    if (instance != nullptr || !system) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(SYSTEM_CURSOR_BASE | id);
}

UINT GetDoubleClickTime() { return DOUBLE_CLICK_TIME; }

// Returns TRUE for any key message, and FALSE for null or non-key messages. A down that yields no
// character returns TRUE without posting. The character is computed from t_keys, the modifiers as
// of the messages taken, and the original lParam is passed on.
BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) {
        return message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST ? TRUE : FALSE;
    }
    const char16_t character = characterFor(static_cast<UINT>(message->wParam), t_keys);
    if (character == 0) return TRUE;
    PostMessageW(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, message->lParam);
    return TRUE;
}
