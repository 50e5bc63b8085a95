#pragma once
// What the drawing layer and the core tell each other. Every top-level window
// has one canvas (its whole window rectangle); its child windows are drawn
// into it, clipped to their visible regions. The core decides what is
// visible and what needs painting; the drawing layer makes the device
// contexts over the canvas and fills backgrounds.

#include <win32/Region.h>
#include <win32/types.h>

namespace win32core {

// Where a window lies on its top-level window's canvas.
struct CanvasPosition {
    HWND topLevel;
    // The window's and its client area's top-left corners on the canvas.
    POINT windowOrigin;
    POINT clientOrigin;
    SIZE windowSize;
    SIZE clientSize;
    // The size of the top-level window, and so of the canvas.
    SIZE canvasSize;
};
bool getCanvasPosition(HWND window, CanvasPosition& position);

// The part of the canvas the window may draw on: its client area (or whole
// window) cut by every ancestor's client area, without the siblings above
// it when clipSiblings and without its visible children when clipChildren.
// Empty for a hidden window.
Region visibleRegion(HWND window, bool clientArea, bool clipChildren, bool clipSiblings);

class IPaintProvider {
public:
    virtual ~IPaintProvider() = default;
    // A device context over the window's canvas with its origin at the
    // window's client area and the clip (canvas coordinates) selected.
    virtual HDC openPaintDC(HWND window, const Region& clip) = 0;
    virtual void closePaintDC(HWND window, HDC dc) = 0;
    // The default WM_ERASEBKGND: fills the client rectangle (within the
    // context's clip) with the class brush, which may be a system colour
    // index plus one.
    virtual void fillBackground(HDC dc, HBRUSH brush, const RECT& clientRect) = 0;
    // The default WM_CTLCOLOR* answer: sets the context's colours and returns
    // the brush.
    virtual LRESULT defaultControlColour(HDC dc, UINT message) = 0;
    // The canvas of a destroyed top-level window can go.
    virtual void topLevelDestroyed(HWND window) = 0;
};

void setPaintProvider(IPaintProvider* provider);
IPaintProvider* getPaintProvider();

} // namespace win32core
