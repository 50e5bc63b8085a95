/*
 * Hands out one temporary CMenu per menu handle from a per-thread map, created on the first
 * request and reused after, and lets a CMenu take or release a handle of its own.
 */
#include <mfc/afxwin.h>

#include "afxState.h"

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    std::unique_ptr<CMenu>& temporary = afxThreadState().temporaryMenus[menu];
    if (!temporary) {
        temporary = std::make_unique<CMenu>();
        temporary->m_hMenu = menu;
    }
    return temporary.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // Attach refuses null and refuses a menu that already holds a handle.
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}
