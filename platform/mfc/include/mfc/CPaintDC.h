#pragma once
// The context of WM_PAINT: BeginPaint on construction, EndPaint with the
// object.

#include <win32/winuser.h>

#include <mfc/CDC.h>

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};
