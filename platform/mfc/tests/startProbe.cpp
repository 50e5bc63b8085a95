// A program started through MFC's main for the start tests. Its first
// argument says what InitInstance does: "refuse" answers FALSE with a main
// window made, "quit" makes a main window, posts WM_QUIT with 5 and answers
// TRUE. It prints each call of InitInstance, Run and ExitInstance.

#include <mfc/afxwin.h>

#include <cstdio>

namespace {

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        std::printf("InitInstance %s\n", m_lpCmdLine[0] == u'q' ? "quit" : "refuse");
        m_main.CreateEx(0, nullptr, u"probe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
        m_pMainWnd = &m_main;
        if (m_lpCmdLine[0] != u'q') return FALSE;
        PostQuitMessage(5);
        return TRUE;
    }
    int Run() override {
        std::printf("Run\n");
        return CWinApp::Run();
    }
    int ExitInstance() override {
        std::printf("ExitInstance main window %s\n", m_main.m_hWnd ? "alive" : "destroyed");
        return CWinApp::ExitInstance();
    }

private:
    CWnd m_main;
};

CProbeApp theApp;

} // namespace
