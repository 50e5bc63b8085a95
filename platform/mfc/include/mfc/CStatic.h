/*
 * Wraps a static control; SetIcon and GetIcon send STM_SETICON and STM_GETICON, and SetIcon
 * answers the icon the control held before.
 */
#pragma once
// MFC's static control over the class "Static".

#include <win32/controls.h>

#include <mfc/CWnd.h>

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};
