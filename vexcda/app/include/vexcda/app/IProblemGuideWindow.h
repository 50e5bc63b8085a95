#pragma once
// The troubleshooting window as the application object drives it: made once
// over the problem guide with the main window as parent, titled, centred,
// then told which page to show. The window itself (an embedded browser over
// the guide's pages) comes with the user interface's browser control.

#include <mfc/CString.h>

class CProblemGuide;
class CWnd;

class IProblemGuideWindow {
public:
    virtual ~IProblemGuideWindow() = default;

    // False when the window cannot be made; it is not kept then.
    virtual bool Create(CProblemGuide& guide, CWnd* parent) = 0;
    virtual void SetTitle(const CString& title) = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    // Moves and sizes the window (screen coordinates) and repaints it.
    virtual void Move(int left, int top, int width, int height) = 0;
    virtual void ShowPage(const CString& address) = 0;
    // SW_SHOW.
    virtual void Show() = 0;
    virtual void Invalidate() = 0;
};
