#pragma once
// What the MFC layer keeps per thread: the message its loop pumped last, the
// message being handled, the window being made, and the temporary objects
// that FromHandle hands out until the thread next goes idle.

#include <map>
#include <memory>

#include <mfc/afxwin.h>

struct AfxThreadState {
    MSG currentMessage{};
    MSG lastSentMessage{};
    CWinThread* thread = nullptr;
    // The object CWnd::CreateEx or CDialog is making a window for; the first
    // message of the window attaches it.
    CWnd* creating = nullptr;
    POINT lastCursor{-1, -1};
    UINT lastMouseMessage = 0;
    std::map<HWND, std::unique_ptr<CWnd>> temporaryWindows;
    std::multimap<HGDIOBJ, std::unique_ptr<CGdiObject>> temporaryGdiObjects;
    std::map<HDC, std::unique_ptr<CDC>> temporaryDCs;
    std::map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;

    AfxThreadState() = default;
    ~AfxThreadState();
    AfxThreadState(const AfxThreadState&) = delete;
    AfxThreadState& operator=(const AfxThreadState&) = delete;
};

AfxThreadState& afxThreadState();
void afxDeleteTemporaryObjects();
// The object attached to the window in any thread, null when none is.
CWnd* afxPermanentWindow(HWND window);
void afxSetPermanentWindow(HWND window, CWnd* object);
// Calls the object's WindowProc with the message recorded as being handled.
LRESULT afxCallWindowProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Attaches the object being made (if any) to a window that has none yet.
CWnd* afxAttachCreating(HWND window);
