/*
 * Wraps a region handle kept in the inherited m_hObject. The create calls hand the new handle to
 * Attach and return its result. FromHandle gives a temporary object for an existing handle, and
 * the other members forward to the Win32 region calls on that handle.
 */
#pragma once
// MFC's region.

#include <mfc/CGdiObject.h>

class CRgn : public CGdiObject {
public:
    static CRgn* FromHandle(HRGN region) { return afxTemporaryGdiObject<CRgn>(region); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int left, int top, int right, int bottom) {
        return Attach(::CreateRectRgn(left, top, right, bottom));
    }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    BOOL EqualRgn(const CRgn* other) const;
};
