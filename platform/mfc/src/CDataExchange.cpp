/*
 * Each DDX function moves one value between a dialog control and a variable, loading the control
 * when m_bSaveAndValidate is false and reading it back when true. Every exchange first goes
 * through PrepareCtrl or PrepareEditCtrl, which records the control so Fail can return the focus
 * to it. A refused value shows a message box and Fail throws a CUserException allocated with new,
 * which ends the exchange.
 */
#include <mfc/afxwin.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// A whole decimal number with optional sign and surrounding blanks.
bool parseWhole(const CString& text, long long low, long long high, long long& value) {
    // Only an optional leading sign and digits pass; strtoll with errno catches overflow. "-"
    // alone fails because strtoll stops at the sign, and " -5 " parses but is outside the UINT
    // range.
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return false;
    std::string ascii;
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        const char16_t unit = trimmed[i];
        const bool sign = i == 0 && (unit == u'-' || unit == u'+');
        if (!sign && (unit < u'0' || unit > u'9')) return false;
        ascii.push_back(static_cast<char>(unit));
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(ascii.c_str(), &end, 10);
    return errno == 0 && end && *end == 0 && value >= low && value <= high;
}

void refuse(CDataExchange* exchange, LPCWSTR text) {
    CWinApp* app = AfxGetApp();
    MessageBoxW(exchange->m_pDlgWnd->m_hWnd, text, app && app->m_pszAppName ? app->m_pszAppName : u"",
                MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
}

// On save a refusal throws from Fail, so the callers' assignments after this call run only for
// loads and accepted values.
void exchangeWhole(CDataExchange* exchange, int id, long long low, long long high, LPCWSTR refusal, long long& value) {
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%I64d", value);
        SetWindowTextW(control, text);
        return;
    }
    CWnd* window = CWnd::FromHandle(control);
    CString text;
    if (window) window->GetWindowText(text);
    if (!parseWhole(text, low, high, value)) refuse(exchange, refusal);
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = nullptr;
    m_pDlgWnd->GetDlgItem(id, &control);
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// Focus moves only when saving, when a control has been recorded.
void CDataExchange::Fail() {
    // Back to the control the failed check was about.
    if (m_bSaveAndValidate && m_idLastControl) SetFocus(m_idLastControl);
    throw new CUserException;
}

// A control already attached is skipped, so repeated exchanges do not subclass it again.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    if (control.m_hWnd) return;
    HWND item = exchange->PrepareCtrl(id);
    if (!control.SubclassWindow(item)) exchange->Fail();
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        SetWindowTextW(control, value);
        return;
    }
    if (CWnd* window = CWnd::FromHandle(control)) {
        window->GetWindowText(value);
    } else {
        value.Empty();
    }
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    long long whole = value;
    exchangeWhole(exchange, id, INT_MIN, INT_MAX, u"Please enter an integer.", whole);
    value = static_cast<int>(whole);
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value) {
    long long whole = value;
    exchangeWhole(exchange, id, 0, UINT_MAX, u"Please enter a positive integer.", whole);
    value = static_cast<UINT>(whole);
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
        return;
    }
    // Values outside 0..2 are reset to 0 before being sent to the button.
    if (value < 0 || value > 2) value = 0;
    SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Counts radio buttons from the given control through its siblings until the next control with
// WS_GROUP; saving gives the index of the first checked button or -1, loading checks only the
// button whose index equals value.
void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) value = -1;
    int button = 0;
    while (control) {
        if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (!exchange->m_bSaveAndValidate) {
                SendMessageW(control, BM_SETCHECK, button == value ? BST_CHECKED : BST_UNCHECKED, 0);
            } else if (SendMessageW(control, BM_GETCHECK, 0, 0) != 0 && value == -1) {
                value = button;
            }
            ++button;
        }
        control = GetWindow(control, GW_HWNDNEXT);
        // WS_GROUP is tested on each following control only, so the first control may carry it.
        if (control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP)) break;
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        // CB_GETCURSEL answers -1 when nothing is selected.
        value = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
        return;
    }
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}
