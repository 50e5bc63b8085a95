/*
 * Binds CWnd objects to Win32 window handles and routes their messages. AfxWndProc finds the
 * permanent object of a handle, or the one CreateEx is building, and hands the message on;
 * WindowProc tries OnWndMsg, which sends WM_COMMAND and WM_NOTIFY through command routing and
 * every other message through the message map, before falling back to DefWindowProc. Attach and
 * Detach maintain the per-process handle-to-object registration, while FromHandle gives out
 * per-thread temporary objects for handles that nobody owns. WM_NCDESTROY unhooks the object in a
 * fixed order and calls PostNcDestroy last; modal loops, data exchange and thin Win32 wrappers
 * complete the class.
 */
#include <mfc/afxwin.h>

#include <win32/winbase.h>
#include <win32/winerror.h>

#include "afxState.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// Used by PreCreateWindow whenever the caller names no window class.
constexpr LPCWSTR AFX_WINDOW_CLASS = u"AfxWnd";

// Registers the class of MFC's own windows once per process.
LPCWSTR afxWindowClass() {
    // A function-local static is initialised once per process. The registration result is not
    // looked at afterwards, so the name is returned even if registering failed. CS_DBLCLKS makes
    // the class receive double-click messages.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &AfxWndProc;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = AFX_WINDOW_CLASS;
        return AfxRegisterClass(&windowClass) != FALSE;
    }();
    (void)registered;
    return AFX_WINDOW_CLASS;
}

// Finds a window-message entry along the class's maps.
const AFX_MSGMAP_ENTRY* findWindowMessage(const AFX_MSGMAP* map, UINT message) {
    // The same upward walk over the base maps as for thread messages, but matching entries with
    // the window-message signature.
    for (; map->pfnGetBaseMap; map = map->pfnGetBaseMap()) {
        if (const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map->lpEntries, message, 0, 0, AfxSig_message)) {
            return entry;
        }
    }
    return nullptr;
}

// A command's state, asked of its update handler before it runs.
class CTestCmdUI : public CCmdUI {
public:
    // Stays TRUE unless the update handler calls Enable(FALSE); the other setters are ignored
    // because only enabling decides whether the command runs.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on) override {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
};

} // namespace

// WM_QUERYAFXWNDPROC is answered before any lookup, so it works even for a window that has no
// object. A window whose object is bound to some other handle is left to DefWindowProcW.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYAFXWNDPROC) return 1;
    CWnd* object = afxPermanentWindow(window);
    if (!object) object = afxAttachCreating(window);
    if (!object || object->m_hWnd != window) return DefWindowProcW(window, message, wParam, lParam);
    return afxCallWindowProc(object, window, message, wParam, lParam);
}

// Only the permanent owner destroys its window; any other object merely lets go of the handle and
// leaves the window alive.
CWnd::~CWnd() {
    if (m_hWnd && afxPermanentWindow(m_hWnd) == this) DestroyWindow();
    if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND window) { return window ? afxPermanentWindow(window) : nullptr; }

// Temporaries live in the thread's map, keyed by handle and owned by unique_ptr, so the same
// handle yields the same object as long as its entry exists. A null handle gives null.
CWnd* CWnd::FromHandle(HWND window) {
    if (!window) return nullptr;
    if (CWnd* object = afxPermanentWindow(window)) return object;
    std::unique_ptr<CWnd>& temporary = afxThreadState().temporaryWindows[window];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = window;
    }
    return temporary.get();
}

// Fails on a null handle, on an object already bound to a window, and on a handle that some other
// object already owns.
BOOL CWnd::Attach(HWND window) {
    if (!window || m_hWnd || afxPermanentWindow(window)) return FALSE;
    m_hWnd = window;
    afxSetPermanentWindow(window, this);
    // A temporary object of the window is no longer handed out.
    AfxThreadState& state = afxThreadState();
    auto temporary = state.temporaryWindows.find(window);
    if (temporary != state.temporaryWindows.end()) temporary->second->m_hWnd = nullptr;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    // Clears the registration only when this object is the owner, so detaching a temporary object
    // leaves the permanent one intact.
    if (window && afxPermanentWindow(window) == this) afxSetPermanentWindow(window, nullptr);
    m_hWnd = nullptr;
    return window;
}

// The object is attached before the procedure is swapped. If the window already uses AfxWndProc,
// m_pfnSuper is left unchanged and nothing is hooked.
BOOL CWnd::SubclassWindow(HWND window) {
    if (!IsWindow(window) || !Attach(window)) return FALSE;
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (previous != &AfxWndProc) {
        m_pfnSuper = previous;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    // Restores the saved procedure only if SubclassWindow replaced one.
    if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& create) {
    if (!create.lpszClass) create.lpszClass = afxWindowClass();
    return TRUE;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
    // Create always adds WS_CHILD, so it makes child windows only.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
    // A child window's id travels in the HMENU slot: id 1001 becomes the HMENU value 1001.
    // Top-level windows get no menu.
    const HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    // The rect is turned into a position and a size: {10,20,110,70} gives x 10, y 20, width 100
    // and height 50.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, menu, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    // Aggregate initialisation follows the field order of CREATESTRUCTW, which lists the size
    // before the position. PreCreateWindow may edit the struct, and the edited values are the ones
    // passed to CreateWindowExW.
    CREATESTRUCTW create{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // When PreCreateWindow refuses, PostNcDestroy still runs, so an object that deletes itself
    // there is cleaned up as though its window had been destroyed.
    if (!PreCreateWindow(create)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxThreadState& state = afxThreadState();
    // Marks the object being built so that AfxWndProc can claim it on the window's first message.
    // If the marker still names this object afterwards, no message reached AfxWndProc during
    // creation.
    state.creating = this;
    HWND window = CreateWindowExW(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style),
                                  create.x, create.y, create.cx, create.cy, create.hwndParent, create.hMenu,
                                  create.hInstance, create.lpCreateParams);
    const bool unclaimed = state.creating == this;
    state.creating = nullptr;
    if (!window) {
        // Only an object that was never claimed gets PostNcDestroy here.
        if (unclaimed) PostNcDestroy();
        return FALSE;
    }
    // A class of another procedure never saw the object: it takes the
    // window over now.
    if (unclaimed) SubclassWindow(window);
    // Success means the object really is bound to the new window; SubclassWindow can fail, for
    // example when the handle is already owned.
    return m_hWnd == window;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    const bool permanent = afxPermanentWindow(m_hWnd) == this;
    HWND window = m_hWnd;
    const BOOL destroyed = ::DestroyWindow(window);
    // A permanent object was detached by WM_NCDESTROY (and may be gone).
    if (!permanent) Detach();
    return destroyed;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A message that OnWndMsg does not handle goes to the default procedure, either the subclassed
    // one or DefWindowProcW.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns FALSE for an unhandled message so that WindowProc calls the default. *result is written
// only when the message was handled and result is not null. Handled WM_COMMAND answers 1;
// WM_NOTIFY with no header or no sender is not handled.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        answer = 1;
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &answer)) return FALSE;
    } else {
        // Every control-colour message from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC is looked up
        // under the single WM_CTLCOLOR entry, while the call still carries the original message.
        const bool controlColour = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
        const AFX_MSGMAP_ENTRY* entry = findWindowMessage(GetMessageMap(), controlColour ? WM_CTLCOLOR : message);
        if (!entry) return FALSE;
        AFX_HANDLER_CALL call{message, wParam, lParam, 0, nullptr, 0};
        entry->pfn(this, call);
        // The handler leaves its answer in call.result.
        answer = call.result;
    }
    if (result) *result = answer;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed window passes the message on to the procedure it had before.
    if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Ignores the calling handler's arguments and passes lastSentMessage from thread state on to the
// default procedure. This is why the one-line On handlers below can drop their parameters.
LRESULT CWnd::Default() {
    const MSG& message = afxThreadState().lastSentMessage;
    return DefWindowProc(message.message, message.wParam, message.lParam);
}

// Commands without a control (lParam 0) with id 0 are not handled. For other ids the update
// handler is polled first, and a disabled command is reported as handled, so it is swallowed.
// Control notifications are offered to the control for reflection first.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // For a menu or accelerator command this high word is 0 or 1; for those commands it is
    // replaced by CN_COMMAND below.
    int code = HIWORD(wParam);
    if (!control) {
        if (id == 0) return FALSE;
        // A command its update handler disabled is not carried out.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        code = CN_COMMAND;
    } else {
        if (ReflectLastMsg(control)) return TRUE;
        if (id == 0) return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The child gets its reflected copy first. Otherwise the notification code goes in the low
    // word and WM_NOTIFY (0x004E) in the high word, so code 5 is routed as 0x004E0005.
    if (ReflectLastMsg(header->hwndFrom, result)) return TRUE;
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(header->hwndFrom));
    AFX_NOTIFY notification{result, header};
    return OnCmdMsg(id, static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)), &notification, nullptr);
}

// Only a child with a permanent object can take reflected messages. It receives the last sent
// message, not the parameters of the caller.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* object = FromHandlePermanent(child);
    if (!object) return FALSE;
    const MSG& message = afxThreadState().lastSentMessage;
    return object->OnChildNotify(message.message, message.wParam, message.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// A reflected code carries WM_REFLECT_BASE plus the original message in its high word, with id 0.
// The qualified CWnd::OnCmdMsg call bypasses any override of OnCmdMsg in derived classes.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        const int code = static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
        if (!CWnd::OnCmdMsg(0, code, nullptr, nullptr)) return FALSE;
        if (result) *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notification{result, header};
        const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_REFLECT_BASE + WM_NOTIFY));
        return CWnd::OnCmdMsg(0, code, &notification, nullptr);
    }
    return FALSE;
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Climbs from the message's window through its parents and offers the message to each permanent
// object. The walk ends after the stop window is processed; when stop is null or not an ancestor,
// it runs to the top.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = FromHandlePermanent(window)) {
            if (object->PreTranslateMessage(message)) return TRUE;
        }
        if (window == stop) break;
    }
    return FALSE;
}

// Only keyboard and mouse messages reach IsDialogMessageW for this window; all others return FALSE
// at once.
BOOL CWnd::PreTranslateInput(LPMSG message) {
    const bool key = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
    const bool mouse = message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST;
    if (!key && !mouse) return FALSE;
    return IsDialogMessageW(m_hWnd, message);
}

// Has the same idle/pump shape as CWinThread::Run. With MLF_SHOWONIDLE a hidden window is shown
// when the queue first runs empty or at a WM_SYSKEYDOWN, whichever comes first. The parent gets
// WM_ENTERIDLE once at the start of each idle stretch, and the window's own answer to WM_KICKIDLE
// decides whether idling goes on.
int CWnd::RunModalLoop(DWORD flags) {
    bool idle = true;
    LONG idleCount = 0;
    bool showOnIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    // WF_CONTINUEMODAL keeps ContinueModal true until EndModalLoop clears it.
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG* message = AfxGetCurrentMessage();
    for (;;) {
        while (idle && !PeekMessageW(message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0) {
                ::SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            }
            if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
        }
        do {
            // On WM_QUIT the loop reposts a quit with code 0 so that the outer loop stops too,
            // clears its flags and returns -1.
            if (!AfxPumpMessage()) {
                AfxPostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (showOnIdle && message->message == WM_SYSKEYDOWN) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = false;
            }
            // Checked after every message, so an EndModalLoop call inside a handler ends the loop
            // right after that message.
            if (!ContinueModal()) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            if (AfxIsIdleMessage(message)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(message, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// The result is stored even if no loop is running. The WM_NULL post wakes a loop that is blocked
// in GetMessageW so that it sees the cleared flag.
void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    if (!(m_nFlags & WF_CONTINUEMODAL)) return;
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Only a CUserException is caught: it is deleted and FALSE is returned, while any other exception
// propagates.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* failure) {
        failure->Delete();
        return FALSE;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    // A null window would make it a thread message.
    if (!m_hWnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// Each child is sent the message before its own descendants. The stack object exists only to
// recurse, and its handle is cleared before its destructor runs so that the destructor touches no
// window.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, message, wParam, lParam);
        if (deep) {
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, TRUE);
            temporary.m_hWnd = nullptr;
        }
    }
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

// A RECT's left and top, and its right and bottom, are each converted as a POINT.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const { MapWindowPoints(to, reinterpret_cast<LPPOINT>(rect), 2); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR text, int maxCount) const { return ::GetWindowTextW(m_hWnd, text, maxCount); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

// One extra unit is reserved for the terminator; ReleaseBuffer then keeps the count actually
// copied, so empty text gives an empty string.
void CWnd::GetWindowText(CString& text) const {
    const int length = GetWindowTextLength();
    const int copied = ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer(copied);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* window) const { *window = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    // A missing item counts as length 0, so the text comes back empty.
    const int length = item ? ::GetWindowTextLengthW(item) : 0;
    const UINT copied = ::GetDlgItemTextW(m_hWnd, id, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer(static_cast<int>(copied));
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

// Climbs while the current window has WS_CHILD and stops at the first window without it. For a
// button inside a child dialog of a frame, that is the frame.
CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    for (HWND parent = ::GetParent(top); parent && (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD);
         parent = ::GetParent(top)) {
        top = parent;
    }
    return FromHandle(top);
}

CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
BOOL CWnd::IsChild(const CWnd* window) const { return window && ::IsChild(m_hWnd, window->m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE and skips SetWindowPos when the style would not change: style 0x10 with remove
// 0x10 and add 0x10 stays 0x10. Nonzero flags apply the change without moving, resizing,
// reordering or activating the window.
static BOOL modifyStyle(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, index));
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongPtrW(window, index, static_cast<LONG_PTR>(changed));
    if (flags) ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return modifyStyle(m_hWnd, GWL_STYLE, remove, add, flags); }

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return modifyStyle(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    // WPARAM 1 selects the big icon and 0 the small one.
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bigIcon ? 1 : 0)); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) { return ::SetTimer(m_hWnd, id, elapse, procedure); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) { return CDC::FromHandle(::BeginPaint(m_hWnd, paint)); }
void CWnd::EndPaint(LPPAINTSTRUCT paint) { ::EndPaint(m_hWnd, paint); }

// The owner comes from alternateOwner or else the window's owner, but a child window always
// centres on its parent; without one, the work area is used. In an area 1000 wide, a window 200
// wide gets left = 400. For a child, the point is then turned into the parent's client
// coordinates.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT area{0, 0, 0, 0};
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD) owner = ::GetParent(m_hWnd);
    if (!owner || !::GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{0, 0, 0, 0};
    GetWindowRect(&own);
    POINT topLeft{area.left + (area.right - area.left - (own.right - own.left)) / 2,
                  area.top + (area.bottom - area.top - (own.bottom - own.top)) / 2};
    if (GetStyle() & WS_CHILD) ::ScreenToClient(owner, &topLeft);
    SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// These base handlers pass the current message to the default procedure through Default.
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnPowerBroadcast(UINT, LPARAM) { return static_cast<UINT>(Default()); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
int CWnd::OnCreate(CREATESTRUCTW*) { return static_cast<int>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }

// The child is offered the reflected message first, and its result is used as the brush.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT) {
    LRESULT result = 0;
    if (window && ReflectLastMsg(window->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

// Clears the thread's pointers to this window before the default handling runs.
void CWnd::OnNcDestroy() {
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this) {
            // The main window going ends the thread's loop.
            AfxPostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
        if (thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
    }
    // Read before Default so that the saved procedure is restored only if nothing re-subclassed
    // the window meanwhile.
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
    Default();
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == procedure) {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    // PostNcDestroy comes last, after this object no longer holds the handle, since it may delete
    // the object.
    Detach();
    PostNcDestroy();
}
