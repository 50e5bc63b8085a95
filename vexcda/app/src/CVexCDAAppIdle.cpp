// The application object in the message loop of the main dialog: messages
// held back until the first idle moment, which messages restart idle
// processing, the accelerator keys, the wx host's idle time, and the end.

#include <string>

#include <mfc/CWnd.h>
#include <win32/messageBox.h>
#include <win32/resources.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vlmx/IInterface.h"

namespace {

// The animation control's frame step and the navigation menu's item
// notification: frequent, and never a reason to go idle again.
constexpr UINT kAnimationFrameStep = 1814;
constexpr UINT kNavigationMenuNotification = 1826;

// Application messages whose lParam is an engine object the receiver
// releases: the engine project (1809), the project file's engine string
// (1811) and the skin to preselect (1834).
bool carriesEngineObject(UINT message) { return message == 1809 || message == 1811 || message == 1834; }

// Commands of the main menu the "IDR_MAINFRAME" keys give: Ctrl+O opens a
// project, Ctrl+N starts a new one.
constexpr WORD kOpenProjectCommand = 57601;
constexpr WORD kNewProjectCommand = 1711;

} // namespace

bool CVexCDAApp::PostNow(UINT message, WPARAM wParam, LPARAM lParam) {
    if (PostThreadMessage(message, wParam, lParam)) return true;
    m_reportLog.AddError(("could not post application message " + std::to_string(message)).c_str());
    if (carriesEngineObject(message) && lParam != 0) reinterpret_cast<vlmx::IInterface*>(lParam)->Release();
    return false;
}

void CVexCDAApp::PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(m_postingMutex);
    if (m_holdPosting) {
        m_deferredMessages.push_back(DeferredMessage{message, wParam, lParam});
        return;
    }
    PostNow(message, wParam, lParam);
}

bool CVexCDAApp::IsHoldingPostedMessages() const {
    std::lock_guard<std::mutex> lock(m_postingMutex);
    return m_holdPosting;
}

BOOL CVexCDAApp::OnIdle(LONG count) {
    {
        // Under the lock: a message posted meanwhile waits and goes after
        // the queued ones.
        std::lock_guard<std::mutex> lock(m_postingMutex);
        if (m_holdPosting) {
            m_holdPosting = false;
            for (const DeferredMessage& queued : m_deferredMessages) PostNow(queued.message, queued.wParam, queued.lParam);
            m_deferredMessages.clear();
        }
    }
    if (m_wxApp) m_wxApp->OnIdle();
    return CVexCDAStarter::OnIdle(count);
}

BOOL CVexCDAApp::IsIdleMessage(MSG* message) {
    if (!CVexCDAStarter::IsIdleMessage(message)) return FALSE;
    switch (message->message) {
    case WM_PAINT:
    case WM_TIMER:
    case kAnimationFrameStep:
    case kNavigationMenuNotification:
        return FALSE;
    default:
        return TRUE;
    }
}

BOOL CVexCDAApp::PreTranslateMessage(MSG* message) {
    // wx windows get their input from GTK directly, never through our queue,
    // and GTK's loop has no message pre-processing: there is nothing to
    // offer the active wx loop first (the modules' hosted panels keep their
    // own accelerators).
    if (m_accelerators) {
        HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
        if (TranslateAcceleratorW(mainWindow, m_accelerators, message)) return TRUE;
    }
    return CVexCDAStarter::PreTranslateMessage(message);
}

int CVexCDAApp::ExitInstance() {
    // There is no ATL module to end here.
    if (m_dialogFont) DeleteObject(m_dialogFont);
    m_dialogFont = nullptr;
    return CVexCDAStarter::ExitInstance();
}

void CVexCDAApp::LoadAcceleratorTable() {
    win32::resources::addAccelerators(nullptr, u"IDR_MAINFRAME",
                                      {ACCEL{FVIRTKEY | FCONTROL, 'O', kOpenProjectCommand},
                                       ACCEL{FVIRTKEY | FCONTROL, 'N', kNewProjectCommand}});
    if (m_accelerators) DestroyAcceleratorTable(m_accelerators);
    m_accelerators = LoadAcceleratorsW(AfxGetResourceHandle(), u"IDR_MAINFRAME");
}

int CVexCDAApp::ReportNoAudioDevice() {
    const CString text =
        LocalizeText("CVexCDAApp.NoAudioDevice", CString(u"No audio device found in system.\nThis module is disabled."));
    ShowMessageBox(ExpandString(text, -1).str(), u"", MB_ICONERROR);
    return 0;
}
