/*
 * Creates dialog windows from dialog templates, either modeless through Create and CreateIndirect
 * or modal through DoModal. Every path ends in CreateDlgIndirect, which puts the object in the
 * thread state's creating slot before the window exists. AfxDlgProc then claims it on the first
 * message, puts AfxWndProc in front of the dialog manager's procedure, and routes WM_INITDIALOG to
 * OnInitDialog. DoModal disables the owner through a ModalScope and runs the modal loop until
 * EndDialog ends it. The scope's destructor then re-enables and reactivates the owner and destroys
 * the window on every exit path.
 */
#include <mfc/afxwin.h>

#include <win32/winbase.h>
#include <win32/winerror.h>

#include "afxState.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// The window a modal dialog is owned by: the parent given or the main
// window, as a top-level window.
HWND modalOwner(CWnd* parent, HWND dialogOfItsOwn) {
    CWnd* candidate = parent ? parent : AfxGetMainWnd();
    HWND owner = candidate ? candidate->m_hWnd : nullptr;
    while (owner && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    // A dialog must never be its own owner, or it would disable itself.
    return owner == dialogOfItsOwn ? nullptr : owner;
}

// Restores what DoModal changed, however it ends.
class ModalScope {
public:
    ModalScope(CDialog& dialog, HWND owner) : m_dialog(dialog), m_owner(owner) {
        // Only an owner that is enabled now is disabled, and only that one is re-enabled later, so
        // an owner already disabled by an outer modal dialog stays disabled.
        m_enableOwner = owner && IsWindowEnabled(owner);
        if (m_enableOwner) EnableWindow(owner, FALSE);
    }
    ~ModalScope() {
        // Clearing both flags here means a later EndDialog on this object no longer calls
        // EndModalLoop.
        m_dialog.m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        // The owner is re-enabled and reactivated before DestroyWindow, so activation can pass to
        // it when the dialog goes; a disabled owner could not take it.
        if (m_enableOwner) EnableWindow(m_owner, TRUE);
        if (m_owner && m_dialog.m_hWnd && GetActiveWindow() == m_dialog.m_hWnd) SetActiveWindow(m_owner);
        m_dialog.DestroyWindow();
    }
    // Copying is deleted because two scopes would restore the owner and destroy the dialog twice.
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    CDialog& m_dialog;
    HWND m_owner;
    bool m_enableOwner = false;
};

} // namespace

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The first message the procedure sees attaches the dialog object being
    // made and puts AfxWndProc in front of the dialog manager's procedure.
    if (CWnd* object = afxAttachCreating(dialog)) {
        // The dialog manager's procedure is kept in m_pfnSuper before it is replaced, so it stays
        // reachable behind AfxWndProc.
        object->m_pfnSuper = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(dialog, GWLP_WNDPROC));
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
    // Every other message returns FALSE, which leaves it to the dialog manager's default handling.
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* object = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(dialog));
    // The result goes back to the dialog manager as WM_INITDIALOG's answer about default focus; a
    // window without a CDialog object gets TRUE.
    return object ? object->OnInitDialog() : TRUE;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(static_cast<WORD>(templateId))), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCEW(static_cast<WORD>(templateId)), parent);
}

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    const DialogTemplate* found = win32::resources::findDialog(AfxGetResourceHandle(), templateName);
    if (!found) {
        // A missing template fails with ERROR_RESOURCE_NAME_NOT_FOUND before any window or thread
        // state is touched.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    return CreateIndirect(found, parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* dialogTemplate, CWnd* parent) {
    // Modeless dialogs fall back to the main window as parent; DoModal instead resolves its owner
    // through modalOwner.
    if (!parent) parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    return CreateDlgIndirect(dialogTemplate, parent, AfxGetResourceHandle());
}

BOOL CDialog::CreateDlgIndirect(const DialogTemplate* dialogTemplate, CWnd* parent, HINSTANCE instance) {
    if (!dialogTemplate) return FALSE;
    AfxThreadState& state = afxThreadState();
    // The slot must be filled before CreateDialogIndirectParamW, because the first message arrives
    // inside that call.
    state.creating = this;
    HWND dialog = CreateDialogIndirectParamW(instance, dialogTemplate, parent ? parent->m_hWnd : nullptr, &AfxDlgProc,
                                             reinterpret_cast<LPARAM>(this));
    // The slot is read before it is cleared, and it is cleared in every case so a later creation
    // cannot pick up this object.
    const bool unclaimed = state.creating == this;
    state.creating = nullptr;
    if (!dialog) {
        // On failure, PostNcDestroy runs here only for an object that no message claimed.
        if (unclaimed) PostNcDestroy();
        return FALSE;
    }
    // Success also needs m_hWnd to match the created handle.
    return m_hWnd == dialog;
}

BOOL CDialog::InitModalIndirect(const DialogTemplate* dialogTemplate, CWnd* parent) {
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal() {
    // A template set by InitModalIndirect wins over the template name.
    const DialogTemplate* dialogTemplate =
        m_lpDialogTemplate ? m_lpDialogTemplate : win32::resources::findDialog(AfxGetResourceHandle(), m_lpszTemplateName);
    // -1 is returned before the flags, the owner or the result are changed.
    if (!dialogTemplate) return -1;
    HWND owner = modalOwner(m_pParentWnd, m_hWnd);
    m_nModalResult = -1;
    // The flag is set before creation and checked after it, so a dialog ended during creation,
    // such as by OnInitDialog calling EndDialog(-1), skips the modal loop and returns -1.
    m_nFlags |= WF_CONTINUEMODAL;
    {
        // The scope is built before the window exists, so the owner is disabled before the dialog
        // can appear.
        ModalScope scope(*this, owner);
        if (CreateDlgIndirect(dialogTemplate, CWnd::FromHandle(owner), AfxGetResourceHandle()) &&
            (m_nFlags & WF_CONTINUEMODAL)) {
            DWORD flags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
            RunModalLoop(flags);
        }
        // The dialog is hidden without changing activation while the scope still lives; the scope
        // then restores the owner and destroys the window.
        if (m_hWnd) {
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    return m_nModalResult;
}

// The OnInitDialog call comes from AfxDlgProc, not from here.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return Default(); }

BOOL CDialog::OnInitDialog() {
    // Member data that cannot be moved into the controls ends the dialog with -1.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    // Failed validation keeps the dialog open with no result.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
    // The modal loop is ended only while DoModal's flags are set, but ::EndDialog always runs.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    if (CWnd::PreTranslateMessage(message)) return TRUE;
    return PreTranslateInput(message);
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    // Setting lParam to 1 makes wParam a control handle; in NextDlgCtrl and PrevDlgCtrl, lParam is
    // 0 and wParam chooses the direction. A null control is ignored.
    if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
