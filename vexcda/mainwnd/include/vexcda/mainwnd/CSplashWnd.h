#pragma once
// The start-up splash: a borderless window in the middle of the screen (or
// of an area) that shows bitmap resource 104, optionally fading it in, for a
// fixed time. showSplash blocks the calling (GUI) thread for the whole time
// and processes no messages; each fade frame goes to the screen as it is
// drawn, through the window system's present step.

#include <mfc/CBitmap.h>
#include <mfc/CWnd.h>
#include <win32/wingdi.h>

inline constexpr UINT IDB_SPLASH = 104;

// Whether showSplash shows anything (0 at start).
void enableSplash(int enabled);
// The whole life of one splash window. area is in screen coordinates; an
// area without a positive width and height centres on the screen.
void showSplash(bool fadeIn, int totalMs, int stepMs, CWnd* owner, const RECT& area);

class CSplashWnd : public CWnd {
public:
    using AlphaBlendFunction = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

    CSplashWnd();
    ~CSplashWnd() override;

    // The splash that exists at the moment, or null.
    static CSplashWnd* current();

    // The steps of showSplash after the object exists; false when the
    // bitmap or the window could not be made (the object is then deleted).
    bool Open(CWnd* owner, const RECT& area);
    // Draws the picture with the constant alpha onto the device context.
    void DrawPicture(CDC& dc, BYTE alpha);
    // The fade (or one opaque frame) and the hold; the window then goes.
    void Run(bool fadeIn, int totalMs, int stepMs);

    int GetScaledWidth() const { return m_scaledWidth; }
    int GetScaledHeight() const { return m_scaledHeight; }

protected:
    void PostNcDestroy() override;
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // Draws one frame on the window and hands it to the screen.
    void PresentFrame(BYTE alpha);

    CBitmap m_bitmap;
    AlphaBlendFunction m_alphaBlend = nullptr;
    DWORD m_startTime = 0;
    DWORD m_fadeUntil = 0;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    int m_scaledWidth = 0;
    int m_scaledHeight = 0;
};
