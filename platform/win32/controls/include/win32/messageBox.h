#pragma once
// MessageBoxW as our own dialog, built from a template on the calling
// thread (a box called on a worker runs and returns there), and the
// responder through which tests (and, by the environment variable
// WIN32_MESSAGEBOX_ANSWER, whole test programs) answer boxes.

#include <functional>
#include <string>
#include <vector>

#include <win32/types.h>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Answers the id of the button pressed, 0 on failure (the owner is no
// window, the style names no button set of 0 to 6).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace win32::controls {

struct MessageBoxRequest {
    HWND box;
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    // The buttons shown, left to right, and the default one.
    std::vector<int> buttons;
    int defaultButton;
    DWORD threadId;
};

// What a responder answers: a button id presses that button; these two
// press Enter or Escape on the box instead.
inline constexpr int PRESS_ENTER = -1;
inline constexpr int PRESS_ESCAPE = -2;

// Called on the box's thread once the box is up; an empty function removes
// the responder. Without one (and without WIN32_MESSAGEBOX_ANSWER: "enter",
// "escape", a button name such as "yes" or "tryagain", or an id) the box
// waits for input like any modal dialog.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void setMessageBoxResponder(MessageBoxResponder responder);

} // namespace win32::controls
