// The control classes: CButton, CStatic and CComboBox.

#include <mfc/afxwin.h>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // Each Create passes its Win32 class name to CWnd::Create; the combo box passes a null
    // caption.
    return CWnd::Create(WC_BUTTONW, caption, style, rect, parent, id);
}

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_STATICW, text, style, rect, parent, id);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_COMBOBOXW, nullptr, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    // A negative length means the index has no entry, so the text is emptied and no message is
    // sent.
    if (length < 0) {
        text.Empty();
        return;
    }
    // length + 1 leaves room for the terminating null.
    const auto copied = SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text.GetBufferSetLength(length + 1)));
    // The count the control reports, or 0 when it reports a negative value, becomes the final
    // length and drops the extra unit.
    text.ReleaseBuffer(copied < 0 ? 0 : static_cast<int>(copied));
}
