#pragma once
// Dialog data exchange: UpdateData runs DoDataExchange with a CDataExchange
// that moves values from members to controls (load) or back with checks
// (save). A failed check tells the user, puts the focus on the control and
// throws a CUserException pointer, which UpdateData turns into FALSE.

#include <win32/types.h>

#include <mfc/CString.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control of the id, which becomes the one a failure points at.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Attaches the control object to the dialog's control (once).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// A whole decimal number; anything else is refused with a message.
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
// The check state (0, 1 or 2) of a check box.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked button in the group of radio buttons that
// begins with the id (WS_GROUP), -1 when none is checked.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
// The selected entry of a combo box, -1 for none.
void DDX_CBIndex(CDataExchange* exchange, int id, int& value);
