/*
 * Shows the splash picture for a set time and then removes it. showSplash creates the object,
 * which registers itself as the current splash. Open loads the bitmap, scales it by the system
 * DPI, creates and places the window, and paints it once. Run draws the fade frames (or one opaque
 * frame), sleeps out the remaining time and destroys the window, and PostNcDestroy then deletes
 * the object. Each failure path also ends in deletion, so the caller frees nothing.
 */
#include "vexcda/mainwnd/CSplashWnd.h"

#include <algorithm>

#include <mfc/CClientDC.h>
#include <mfc/CPaintDC.h>
#include <mfc/CWinApp.h>
#include <mfc/afxmsg.h>
#include <win32/IBackend.h>
#include <win32/virtualModules.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

namespace {

int g_splashEnabled = 0;
// Set by the constructor and cleared by the destructor; showSplash refuses to start while it is
// set.
CSplashWnd* g_currentSplash = nullptr;

constexpr DWORD kFadeReference = 5000;
// The fade frames use alpha 0, 8, ... 248: 32 frames of about stepMs each.
constexpr int kAlphaStep = 8;

// Without the module or its export the result is null, and DrawPicture falls back to an opaque
// StretchBlt.
CSplashWnd::AlphaBlendFunction findAlphaBlend() {
    HMODULE library = win32core::findVirtualModule(u"msimg32.dll");
    if (!library) return nullptr;
    return reinterpret_cast<CSplashWnd::AlphaBlendFunction>(win32core::getVirtualExport(library, "AlphaBlend"));
}

// 96 DPI is the unscaled size, so at 144 DPI a 400-pixel bitmap becomes 600. The product is taken
// in long long so it cannot overflow int.
int scaleByDpi(int value) { return static_cast<int>(static_cast<long long>(value) * GetDpiForSystem() / 96); }

// Unsigned subtraction stays correct across a wrap of the millisecond counter.
DWORD elapsedSince(DWORD start) { return timeGetTime() - start; }

} // namespace

void enableSplash(int enabled) { g_splashEnabled = enabled; }

void showSplash(bool fadeIn, int totalMs, int stepMs, CWnd* owner, const RECT& area) {
    if (g_splashEnabled == 0 || g_currentSplash) return;
    // From here the object owns itself: Open deletes it on failure, and Run's DestroyWindow leads
    // to PostNcDestroy deleting it.
    auto* splash = new CSplashWnd();
    if (!splash->Open(owner, area)) return;
    splash->Run(fadeIn, totalMs, stepMs);
}

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() : m_alphaBlend(findAlphaBlend()) { g_currentSplash = this; }

CSplashWnd::~CSplashWnd() {
    if (g_currentSplash == this) g_currentSplash = nullptr;
    m_bitmap.DeleteObject();
}

CSplashWnd* CSplashWnd::current() { return g_currentSplash; }

bool CSplashWnd::Open(CWnd* owner, const RECT& area) {
    BITMAP info{};
    if (!m_bitmap.LoadBitmap(IDB_SPLASH) || !m_bitmap.GetBitmap(&info)) {
        // No window exists yet, so no PostNcDestroy will come; the object deletes itself here.
        delete this;
        return false;
    }
    m_bitmapWidth = info.bmWidth;
    m_bitmapHeight = info.bmHeight;
    m_scaledWidth = scaleByDpi(m_bitmapWidth);
    m_scaledHeight = scaleByDpi(m_bitmapHeight);

    LPCWSTR className = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CreateEx(0, className, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, m_scaledWidth, m_scaledHeight,
                  owner ? owner->GetSafeHwnd() : nullptr, nullptr)) {
        // The failed creation ended the object (PostNcDestroy).
        return false;
    }

    // This position replaces the one CenterWindow set in OnCreate. It centres on the screen unless
    // the area has a positive size: area 0,0,1000,800 with a 600×400 picture gives 200,200.
    int x = (GetSystemMetrics(SM_CXSCREEN) - m_scaledWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - m_scaledHeight) / 2;
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    if (areaWidth > 0 && areaHeight > 0) {
        x = area.left + (areaWidth - m_scaledWidth) / 2;
        y = area.top + (areaHeight - m_scaledHeight) / 2;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Forces the first WM_PAINT now, before Run blocks the thread.
    UpdateWindow();
    return true;
}

void CSplashWnd::Run(bool fadeIn, int totalMs, int stepMs) {
    // A negative total counts as 0.
    DWORD holdMs = static_cast<DWORD>(std::max(totalMs, 0));
    if (fadeIn) {
        const DWORD fadeStart = timeGetTime();
        for (int alpha = 0; alpha < 255; alpha += kAlphaStep) {
            const DWORD frameStart = timeGetTime();
            PresentFrame(static_cast<BYTE>(alpha));
            const DWORD took = elapsedSince(frameStart);
            const DWORD step = static_cast<DWORD>(std::max(stepMs, 0));
            // Sleeps only the part of the step the frame did not use, so drawing time does not
            // lengthen the fade.
            SleepEx(took < step ? step - took : 0, FALSE);
        }
        const DWORD fadeTook = elapsedSince(fadeStart);
        // The fade's time comes out of the hold: a totalMs of 3000 with a 1000 ms fade leaves 2000
        // ms, and a fade longer than the total leaves none.
        holdMs = fadeTook < holdMs ? holdMs - fadeTook : 0;
    } else {
        PresentFrame(255);
    }
    SleepEx(holdMs, FALSE);
    // Destroying the window deletes the object through PostNcDestroy, so no member may be touched
    // after this.
    DestroyWindow();
}

void CSplashWnd::PresentFrame(BYTE alpha) {
    {
        // The window's context hands what it drew to the window system
        // when it is released.
        CClientDC dc(this);
        DrawPicture(dc, alpha);
    }
    // The window system shows it only when its loop runs; ours does not
    // run while the splash sleeps, so its pending work (not our queue's
    // messages) runs here.
    if (win32core::IBackend* backend = win32core::getBackend()) backend->runPending();
}

void CSplashWnd::DrawPicture(CDC& dc, BYTE alpha) {
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    // The previous selection is put back at the end so the bitmap does not stay selected in a
    // context that is about to go.
    CBitmap* previous = memory.SelectObject(&m_bitmap);
    if (m_alphaBlend) {
        // Applies one constant alpha to the whole picture. Without AlphaBlend the alpha is ignored
        // and the picture is drawn opaque.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
        m_alphaBlend(dc.GetSafeHdc(), 0, 0, m_scaledWidth, m_scaledHeight, memory.GetSafeHdc(), 0, 0, m_bitmapWidth,
                     m_bitmapHeight, blend);
    } else {
        dc.StretchBlt(0, 0, m_scaledWidth, m_scaledHeight, &memory, 0, 0, m_bitmapWidth, m_bitmapHeight, SRCCOPY);
    }
    memory.SelectObject(previous);
}

int CSplashWnd::OnCreate(CREATESTRUCTW* create) {
    (void)create;
    // A result of -1 from the default handling aborts the creation.
    if (Default() == -1) return -1;
    CenterWindow();
    // Starts the clock that OnPaint fades by, reaching full opacity kFadeReference ms after
    // creation.
    m_startTime = timeGetTime();
    m_fadeUntil = m_startTime + kFadeReference;
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    const DWORD now = std::min(timeGetTime(), m_fadeUntil);
    // The fade is linear in time: 1000 ms after creation gives 1000*255/5000 = 51. The min caps
    // the value at 255 from 5000 ms on.
    const DWORD alpha = (now - m_startTime) * 255 / (m_fadeUntil - m_startTime);
    DrawPicture(dc, static_cast<BYTE>(alpha));
}

void CSplashWnd::PostNcDestroy() { delete this; }
