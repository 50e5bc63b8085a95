/*
 * Lets an update handler change the control it describes, and DoUpdate runs that handler and then,
 * if asked, enables the item only when a command handler exists.
 */
#include <mfc/afxwin.h>

void CCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    if (!m_pOther) return;
    // A control about to be disabled hands the focus on first.
    if (!on && ::GetFocus() == m_pOther->m_hWnd) {
        if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check) {
    if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(LPCWSTR text) {
    if (m_pOther) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    // Ids of 0 and those whose low word is 0xFFFF are skipped and report TRUE.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL updated = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Enable sets m_bEnableChanged, so an update handler that called it keeps its choice here.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return updated;
}
