#pragma once
// The base of every navigation-menu window: one plain child window of the
// class "prettymenu_windowclass" whose messages become virtual operations,
// with pointer entry, hover and leave tracking, and painting through an
// off-screen surface so that derived classes only draw.

#include <win32/types.h>

#include "diravazozo5/IWindow.h"
#include "peru/CObject.h"
#include "peru/gui/IDraw.h"

namespace diravazozo5 {

class CWindow : public peru::CObject, public virtual IWindow {
public:
    // hoverTracking above 0 also asks for hover notifications; a negative
    // value counts as 0.
    CWindow(HINSTANCE instance, HWND parentHandle, DWORD exStyle, DWORD style, int childId,
            int hoverTracking);
    ~CWindow() override;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    virtual void setPosition(int x, int y);
    virtual void setBounds(int x, int y, int width, int height);
    virtual void getParentWindowRect(RECT& rect);
    virtual void invalidate();
    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // hdc and draw are those of the off-screen surface.
    virtual void paint(HDC hdc, peru::gui::IDraw* draw) = 0;
    virtual void onLButtonDown(int x, int y);
    virtual void onLButtonUp(int x, int y);
    virtual void onMouseMove(int x, int y);
    virtual void onMouseLeave(int x, int y);
    virtual void onMouseEnter(int x, int y);
    virtual void onMouseHover(int x, int y);
    virtual void onMouseWheel(int vertical, int keys, int delta, int x, int y);
    virtual LRESULT onSize(int width, int height);
    virtual void onTimer(UINT_PTR timerId);
    // The window's rectangle in screen coordinates.
    virtual void getRect(RECT& rect) = 0;

    HINSTANCE getInstance() override;
    void getWindowRectOffset(RECT& rect, POINT offset) override;
    void getWindowRect(RECT& rect) override;
    bool isCursorInside() override;

    bool isWindowVisible();
    void showWindow();
    void hideWindow();
    HWND getHandle() const { return windowHandle; }

protected:
    HWND windowHandle = nullptr;
    HWND parentHandle = nullptr;
    bool mouseInside = false;
    bool trackingArmed = false;
    HINSTANCE instance = nullptr;
    int hoverTracking = 0;

private:
    static LRESULT dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paintWindow();
};

}  // namespace diravazozo5
