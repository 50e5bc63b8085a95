#pragma once
// MFC's dialog over our dialog manager: from a template of the program's
// resources (or given), modeless with Create or modal with DoModal, which
// runs MFC's modal loop (RunModalLoop: WM_KICKIDLE with the idle count,
// PreTranslateMessage of the thread for every message).

#include <win32/dialog.h>

#include <mfc/CWnd.h>

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

    // Modeless.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
    // Modal: the value given to EndDialog; -1 when the dialog could not be
    // made. The owner is disabled while it runs and the dialog window is
    // destroyed before it returns, also when a handler throws.
    virtual INT_PTR DoModal();
    // For DoModal, a template that is not among the resources.
    BOOL InitModalIndirect(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);
    BOOL PreTranslateMessage(MSG* message) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const;

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Makes the window from the template with this object attached.
    BOOL CreateDlgIndirect(const DialogTemplate* dialogTemplate, CWnd* parent, HINSTANCE instance);
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    const DialogTemplate* m_lpDialogTemplate = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of MFC's dialogs: WM_INITDIALOG goes to OnInitDialog.
INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
