#pragma once
// MFC's menu, as far as message maps need one: WM_INITMENUPOPUP hands its
// handle over. Our Win32 subset has no menu items yet.

#include <win32/types.h>

#include <mfc/CObject.h>

class CMenu : public CObject {
public:
    HMENU m_hMenu = nullptr;

    // A temporary object (until the thread next goes idle); null for null.
    static CMenu* FromHandle(HMENU menu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU menu);
    HMENU Detach();
};
