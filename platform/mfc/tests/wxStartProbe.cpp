// A program started through MFC's main that starts wxWidgets as the
// application does: InitInstance installs the program's wx application
// object, calls wxEntryStart once and installs the back ends right after it;
// a later start (as the wx host application makes it) adopts the running
// application and loop. It shows a main window, reports an error through
// wx's log at clean-up time, and ends through WM_QUIT with 3. It prints how
// often wxWidgets was started and what the second start found.

#include <mfc/afxwin.h>

#include <cstdio>

#include "win32/wx/installWxBackends.h"
#include "win32/wx/test/toolkitLeakSuppressions.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return win32::wx::test::toolkitLeakSuppressions();
}
#endif

namespace {

int g_wxAppsMade = 0;
int g_wxInits = 0;

class CProbeWxApp : public wxApp {
public:
    CProbeWxApp() { ++g_wxAppsMade; }
    bool OnInit() override {
        ++g_wxInits;
        return true;
    }
};

// What the wx host application does when it is made: adopt a running
// wxWidgets, start it only when none runs.
void startWxOnce(int& argc, char** argv) {
    if (win32::wx::isWxRunning()) return;
    wxApp::SetInstance(new CProbeWxApp);
    if (!wxEntryStart(argc, argv)) return;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxTheApp->CallOnInit();
    win32::wx::installWxBackends();
}

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        static int argc = 1;
        static char name[] = "mfc_wx_start_probe";
        static char* argv[] = {name, nullptr};
        startWxOnce(argc, argv);
        if (!win32::wx::isWxRunning()) {
            std::printf("wxWidgets did not start\n");
            return FALSE;
        }
        wxApp* const firstApp = wxTheApp;
        wxEventLoopBase* const firstLoop = win32::wx::guiEventLoop();
        startWxOnce(argc, argv);
        win32::wx::installWxBackends();
        std::printf("second start adopts: %s\n",
                    wxTheApp == firstApp && win32::wx::guiEventLoop() == firstLoop ? "yes" : "no");
        m_main.CreateEx(0, nullptr, u"probe", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr);
        m_pMainWnd = &m_main;
        m_main.ShowWindow(SW_SHOW);
        m_main.UpdateWindow();
        PostQuitMessage(3);
        return TRUE;
    }

    int ExitInstance() override {
        // With wx's own log target this would wait in a box at clean-up.
        wxLogError("probe error at clean-up");
        m_main.DestroyWindow();
        win32::wx::uninstallWxBackends();
        wxTheApp->OnExit();
        wxEntryCleanup();
        std::printf("wx apps made %d, started %d\n", g_wxAppsMade, g_wxInits);
        std::fflush(stdout);
        return CWinApp::ExitInstance();
    }

private:
    CWnd m_main;
};

CProbeApp theApp;

} // namespace
