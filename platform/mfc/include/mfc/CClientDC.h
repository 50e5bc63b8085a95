#pragma once
// A context over a window's client area: GetDC on construction, ReleaseDC
// with the object.

#include <mfc/CDC.h>

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};
