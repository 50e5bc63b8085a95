#pragma once
// What the parts of the core call of each other.

#include <optional>
#include <string>

#include <win32/IBackend.h>
#include <win32/winuser.h>

namespace win32core {

class ThreadQueue;
struct MessageFilter;

// Calls the window's current procedure on the calling thread, which must own
// the window; 0 for a window that is gone. Every window procedure call of the
// core goes through here, so the message log sees them all.
LRESULT callWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Serves the messages other threads sent to this thread.
void serveSentMessages(ThreadQueue& queue);

// Input (input.cpp): what taking an input message from the queue does (key
// state, WM_SETCURSOR), and what destroying or hiding a window does to focus,
// activation and capture.
void inputMessageTaken(const MSG& message);
void windowGoing(HWND window);
void windowHidden(HWND window);
HWND activeWindowOfThread(DWORD threadId);

// The characters the desktop gave for key downs (keyCharacters.cpp), kept
// for the thread whose queue got each key down until TranslateMessage takes
// them; nothing remembered for a key down means the US layout's character.
void rememberKeyCharacters(DWORD threadId, UINT virtualKey, std::u16string characters);
std::optional<std::u16string> takeKeyCharacters(DWORD threadId, UINT virtualKey);
void forgetKeyCharacters();

// Painting (painting.cpp): the WM_PAINT the thread's queue would answer now.
bool findPaintMessage(DWORD threadId, const MessageFilter& filter, MSG& message);
// Invalidation in client coordinates, with the children rule of RedrawWindow.
void invalidateWindow(HWND window, const RECT* rect, bool erase, bool allChildren);
// Tells the back end about a change of a top-level window (others are ignored).
void notifyBackend(HWND window, IBackend::Change change);

// The message log (trace.cpp): one line when a procedure is called ("how":
// sent, posted), one when it returns.
void traceCall(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const char* how);
void traceResult(HWND window, UINT message, LRESULT result);

// 8-bit text of the API (UTF-8, a stray byte read as Windows-1252).
std::u16string wideFromAnsi(const char* text);

} // namespace win32core
