/*
 * Decides when a Win32 message box is shown as the skinned wx dialog, and translates between the
 * two: MB_ button and icon style go to a wx style plus extra button flags, and the dialog's result
 * comes back as an ID code. Only a skin provider on the main thread with a button type up to
 * MB_CANCELTRYCONTINUE qualifies, since those are the types the mapping handles.
 */
#include "vexcda/app/skinnedMessageBoxStyle.h"

#include <win32/dialog.h>
#include <win32/messageBox.h>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/defs.h>

namespace vexcda {

bool UsesSkinnedBox(bool hasSkinProvider, bool onMainThread, UINT style) {
    return hasSkinProvider && onMainThread && (style & MB_TYPEMASK) <= MB_CANCELTRYCONTINUE;
}

CSkinnedBoxStyle MapSkinnedBoxStyle(UINT style) {
    CSkinnedBoxStyle mapped{0, 0};
    switch (style & MB_TYPEMASK) {
    case MB_OK: mapped.wxStyle = wxOK; break;
    case MB_OKCANCEL: mapped.wxStyle = wxOK | wxCANCEL; break;
    // Buttons that have no wx standard identifier travel as extra button flags, which the dialog
    // returns as its result.
    case MB_ABORTRETRYIGNORE: mapped.extraButtons = SkinnedBoxAbort | SkinnedBoxRetry | SkinnedBoxIgnore; break;
    case MB_YESNOCANCEL: mapped.wxStyle = wxYES | wxNO | wxCANCEL; break;
    case MB_YESNO: mapped.wxStyle = wxYES | wxNO; break;
    case MB_RETRYCANCEL:
        mapped.wxStyle = wxCANCEL;
        mapped.extraButtons = SkinnedBoxRetry;
        break;
    case MB_CANCELTRYCONTINUE:
        mapped.wxStyle = wxCANCEL;
        mapped.extraButtons = SkinnedBoxRetry | SkinnedBoxContinue;
        break;
    default: break;
    }
    switch (style & MB_ICONMASK) {
    case MB_ICONQUESTION: mapped.wxStyle |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION:
    case MB_ICONINFORMATION: mapped.wxStyle |= wxICON_EXCLAMATION; break;
    // No icon, or any other icon bit, gives the hand icon; information shares the exclamation
    // icon.
    default: mapped.wxStyle |= wxICON_HAND; break;
    }
    return mapped;
}

int MapSkinnedBoxResult(int dialogResult) {
    switch (dialogResult) {
    case wxID_OK: return IDOK;
    case wxID_CANCEL: return IDCANCEL;
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case SkinnedBoxAbort: return IDABORT;
    case SkinnedBoxRetry: return IDRETRY;
    case SkinnedBoxIgnore: return IDIGNORE;
    case SkinnedBoxContinue: return IDCONTINUE;
    default: return 0;
    }
}

} // namespace vexcda
