#include "mainDlgTemplate.h"

#include <mutex>

#include <win32/dialog.h>
#include <win32/resources.h>

#include "vexcda/mainwnd/CMainDlg.h"

namespace {

// The frame of the main window; its pages are child dialogs of their own.
const DialogTemplate kMainDlgTemplate{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | DS_SETFONT | DS_CENTER,
    WS_EX_APPWINDOW,
    0,
    0,
    460,
    300,
    u"Corvane Olvera 23",
    u"Tahoma",
    8,
    400,
    FALSE,
    {}};

} // namespace

void RegisterMainDlgTemplate() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        win32::resources::addDialog(nullptr, MAKEINTRESOURCEW(CMainDlg::kTemplateId), kMainDlgTemplate);
    });
}
