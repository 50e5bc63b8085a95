/*
 * The ON_* macros below expand to brace-initialised AFX_MSGMAP_ENTRY rows: a message, a
 * notification code, an inclusive id range, an entry kind and a pointer to one instantiation of a
 * template in afx, chosen per handler by passing the member pointer as a template argument. When
 * an entry matches, the template casts the CCmdTarget back to the member's class, unpacks wParam,
 * lParam, id or extra from AFX_HANDLER_CALL and calls the member. Templates whose members return a
 * value store it in call.result; the others leave it as the caller set it. CCmdTarget::OnCmdMsg
 * only searches command, update and notify entries, so window-message and thread entries are found
 * by other code.
 */
#pragma once
// The entries of message maps: ON_WM_* with MFC's handler signatures,
// ON_MESSAGE, commands (ON_COMMAND, ON_COMMAND_RANGE, ON_UPDATE_COMMAND_UI),
// control notifications (ON_CONTROL, ON_BN_CLICKED, ON_CBN_SELCHANGE,
// ON_NOTIFY), their reflected forms and thread messages. Each entry names
// the member with &Class::Member; the small functions below unpack the
// message for it.

#include <win32/controls.h>
#include <win32/winuser.h>

#include <mfc/CCmdTarget.h>
#include <mfc/CCmdUI.h>
#include <mfc/CDC.h>
#include <mfc/CMenu.h>
#include <mfc/CPoint.h>
#include <mfc/CWnd.h>

namespace afx {

// Only pointer-to-member types get a definition below, so naming anything else as a handler fails
// to compile.
template <class T>
struct MemberOf;
// Function matches the whole member function type, parameters included, so one specialisation
// serves every handler signature.
template <class Class, class Function>
struct MemberOf<Function Class::*> {
    using type = Class;
};

// The object of the handler's class.
template <auto Handler>
typename MemberOf<decltype(Handler)>::type& self(CCmdTarget* target) {
    // The downcast holds because OnCmdMsg only reaches entries through the target's own
    // GetMessageMap chain, so the target is of the map's class or derived from it.
    return *static_cast<typename MemberOf<decltype(Handler)>::type*>(target);
}

// Separate overloads for WPARAM and LPARAM let callers pass either parameter without a cast of
// their own.
inline CWnd* windowOf(WPARAM value) { return CWnd::FromHandle(reinterpret_cast<HWND>(value)); }
inline CWnd* windowOf(LPARAM value) { return CWnd::FromHandle(reinterpret_cast<HWND>(value)); }
inline CDC* dcOf(WPARAM value) { return CDC::FromHandle(reinterpret_cast<HDC>(value)); }

// The call is ignored and call.result is left as the caller set it; OnCmdMsg sets it to 0.
template <auto H>
void noArguments(CCmdTarget* t, AFX_HANDLER_CALL&) { (self<H>(t).*H)(); }
// The handler's LRESULT becomes the message's answer through call.result.
template <auto H>
void message(CCmdTarget* t, AFX_HANDLER_CALL& c) { c.result = (self<H>(t).*H)(c.wParam, c.lParam); }
template <auto H>
void threadMessage(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(c.wParam, c.lParam); }
// Passes the id that matched inside nID..nLastID; with ON_COMMAND_RANGE(100, 110, ...) command 105
// arrives as 105.
template <auto H>
void commandRange(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(c.id); }
// extra is the CCmdUI that CCmdUI::DoUpdate hands to OnCmdMsg.
template <auto H>
void update(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(static_cast<CCmdUI*>(c.extra)); }
template <auto H>
void notify(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    // extra points to an AFX_NOTIFY; the handler answers through pResult, not call.result.
    auto* notification = static_cast<AFX_NOTIFY*>(c.extra);
    (self<H>(t).*H)(notification->pNMHDR, notification->pResult);
}

// Width and height are the low and high words of lParam, each cast to a signed 16-bit value:
// 0x00C80190 gives width 400 and height 200.
template <auto H>
void size(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(static_cast<WPARAM>(c.lParam))),
                    static_cast<short>(HIWORD(static_cast<WPARAM>(c.lParam))));
}
// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a position left of or above the origin arrives
// negative.
template <auto H>
void move(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
}
// A nonzero answer tells Windows that the background has been erased.
template <auto H>
void eraseBackground(CCmdTarget* t, AFX_HANDLER_CALL& c) { c.result = (self<H>(t).*H)(dcOf(c.wParam)); }
template <auto H>
void timer(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(static_cast<UINT_PTR>(c.wParam)); }
// The handler edits the MINMAXINFO in place; nothing is returned.
template <auto H>
void minMaxInfo(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(reinterpret_cast<MINMAXINFO*>(c.lParam)); }
template <auto H>
void showWindow(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
}
// Low word of lParam is the popup's index in its menu, high word whether it is the window menu.
template <auto H>
void initMenuPopup(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(static_cast<WPARAM>(c.lParam)),
                    static_cast<BOOL>(HIWORD(static_cast<WPARAM>(c.lParam))));
}
template <auto H>
void sysCommand(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(static_cast<UINT>(c.wParam), c.lParam); }
// The handler's value is converted to LRESULT, whatever its declared return type.
template <auto H>
void powerBroadcast(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    c.result = static_cast<LRESULT>((self<H>(t).*H)(static_cast<UINT>(c.wParam), c.lParam));
}
template <auto H>
void deviceChange(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    c.result = (self<H>(t).*H)(static_cast<UINT>(c.wParam), static_cast<DWORD_PTR>(c.lParam));
}
// The handler's answer becomes the WM_CREATE result; -1 makes window creation fail.
template <auto H>
void create(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    c.result = (self<H>(t).*H)(reinterpret_cast<CREATESTRUCTW*>(c.lParam));
}
// wParam holds the key and button flags; the point is built from lParam.
template <auto H>
void mouse(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(static_cast<UINT>(c.wParam), CPoint(c.lParam));
}
// Wheel messages carry the point on the screen.
template <auto H>
void mouseWheel(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    // The high word is cast to short so a downward turn reads negative: 0xFF88 gives -120.
    c.result = (self<H>(t).*H)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam));
}
// Unlike mouseWheel, the handler's return value, if any, is not stored in call.result.
template <auto H>
void mouseHWheel(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam));
}
// The other window is in lParam here and in wParam for the focus messages below.
template <auto H>
void windowInLParam(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(windowOf(c.lParam)); }
template <auto H>
void windowInWParam(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(windowOf(c.wParam)); }
// The control kind is the message's offset from WM_CTLCOLORMSGBOX, so WM_CTLCOLOREDIT, one above
// it, gives 1; the handle the handler returns is cast into the result.
template <auto H>
void controlColour(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    c.result = reinterpret_cast<LRESULT>(
        (self<H>(t).*H)(dcOf(c.wParam), windowOf(c.lParam), static_cast<UINT>(c.message - WM_CTLCOLORMSGBOX)));
}
// Low word of lParam is the hit-test code, high word the mouse message that caused it.
template <auto H>
void setCursor(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    c.result = (self<H>(t).*H)(windowOf(c.wParam), LOWORD(static_cast<WPARAM>(c.lParam)),
                               HIWORD(static_cast<WPARAM>(c.lParam)));
}
// lParam's low word is the repeat count and its high word the key flags.
template <auto H>
void key(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    const auto flags = static_cast<DWORD>(c.lParam);
    (self<H>(t).*H)(static_cast<UINT>(c.wParam), LOWORD(flags), HIWORD(flags));
}
// wParam's low word is the activation state and its high word the minimised flag.
template <auto H>
void activate(CCmdTarget* t, AFX_HANDLER_CALL& c) {
    (self<H>(t).*H)(LOWORD(c.wParam), windowOf(c.lParam), static_cast<BOOL>(HIWORD(c.wParam)));
}
template <auto H>
void enable(CCmdTarget* t, AFX_HANDLER_CALL& c) { (self<H>(t).*H)(static_cast<BOOL>(c.wParam)); }

} // namespace afx

// ThisClass is the alias declared by BEGIN_MESSAGE_MAP, so these entries only compile between
// BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, and the class must declare the named member with the
// signature the chosen template calls.
#define AFX_WM_ENTRY(message, thunk, member) {message, 0, 0, 0, AfxSig_message, &afx::thunk<&ThisClass::member>},

#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, noArguments, OnPaint)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, size, OnSize)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, eraseBackground, OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, timer, OnTimer)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, minMaxInfo, OnGetMinMaxInfo)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, move, OnMove)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, showWindow, OnShowWindow)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, noArguments, OnSysColorChange)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, initMenuPopup, OnInitMenuPopup)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, noArguments, OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, noArguments, OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, noArguments, OnClose)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, sysCommand, OnSysCommand)
#define ON_WM_POWERBROADCAST() AFX_WM_ENTRY(WM_POWERBROADCAST, powerBroadcast, OnPowerBroadcast)
#define ON_WM_DEVICECHANGE() AFX_WM_ENTRY(WM_DEVICECHANGE, deviceChange, OnDeviceChange)
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, create, OnCreate)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, mouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, mouse, OnRButtonUp)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, mouseWheel, OnMouseWheel)
#define ON_WM_MOUSEHWHEEL() AFX_WM_ENTRY(WM_MOUSEHWHEEL, mouseHWheel, OnMouseHWheel)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, noArguments, OnMouseLeave)
#define ON_WM_MOUSEHOVER() AFX_WM_ENTRY(WM_MOUSEHOVER, mouse, OnMouseHover)
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, windowInLParam, OnCaptureChanged)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, windowInWParam, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, windowInWParam, OnKillFocus)
// controlColour computes its kind argument from c.message, which is WM_CTLCOLOR for this entry.
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, controlColour, OnCtlColor)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, setCursor, OnSetCursor)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, key, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, key, OnKeyUp)
// WM_CHAR shares the key template, so its first argument is the character code.
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, key, OnChar)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, activate, OnActivate)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, enable, OnEnable)

// LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(messageId, memberFunction) {(messageId), 0, 0, 0, AfxSig_message, &afx::message<memberFunction>},
// void member(WPARAM, LPARAM) of a CWinThread.
#define ON_THREAD_MESSAGE(messageId, memberFunction) \
    {(messageId), 0, 0, 0, AfxSig_thread, &afx::threadMessage<memberFunction>},

// void member().
#define ON_COMMAND(id, memberFunction) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, &afx::noArguments<memberFunction>},
// void member(UINT id).
#define ON_COMMAND_RANGE(firstId, lastId, memberFunction)                                                    \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(firstId), static_cast<UINT>(lastId), AfxSig_command, \
     &afx::commandRange<memberFunction>},
// void member(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, memberFunction) \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_update, &afx::update<memberFunction>},
// void member() for a notification code of a control.
#define ON_CONTROL(code, id, memberFunction)                                                                   \
    {WM_COMMAND, static_cast<WORD>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, \
     &afx::noArguments<memberFunction>},
// The notification code goes into nCode; OnCmdMsg compares it with the low word of the code it is
// given.
#define ON_BN_CLICKED(id, memberFunction) ON_CONTROL(BN_CLICKED, id, memberFunction)
#define ON_CBN_SELCHANGE(id, memberFunction) ON_CONTROL(CBN_SELCHANGE, id, memberFunction)
// void member(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFunction)                                                                   \
    {WM_NOTIFY, static_cast<WORD>(static_cast<int>(code)), static_cast<UINT>(id), static_cast<UINT>(id), \
     AfxSig_notify, &afx::notify<memberFunction>},
// In the control's own map: its notifications as its parent would get them.
#define ON_CONTROL_REFLECT(code, memberFunction) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, AfxSig_command, &afx::noArguments<memberFunction>},
// Reflected entries match only id 0 and a message of WM_REFLECT_BASE plus WM_NOTIFY, which
// OnCmdMsg takes from the high word of its code; casting through int then WORD turns a negative
// code such as -2 into 0xFFFE.
#define ON_NOTIFY_REFLECT(code, memberFunction)                                                        \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(static_cast<int>(code)), 0, 0, AfxSig_notify, \
     &afx::notify<memberFunction>},
