// MFC's start of the program: the application object made by static
// initialisation gets the command line and runs InitInstance, then Run, or
// ExitInstance when InitInstance answers FALSE.

#include <mfc/afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <win32/winbase.h>

namespace {

std::u16string wideOf(const char* text) {
    std::u16string wide;
    CString formatted;
    formatted.Format(u"%hs", text);
    return formatted.str();
}

bool needsQuotes(const std::u16string& argument) {
    return argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
}

// The arguments after the program's name as one line; arguments with blanks
// are quoted.
std::u16string commandLineOf(int argc, char** argv) {
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        const std::u16string argument = wideOf(argv[i]);
        if (!line.empty()) line += u' ';
        line += needsQuotes(argument) ? u'"' + argument + u'"' : argument;
    }
    return line;
}

std::u16string programNameOf(const char* path) {
    std::string name = path ? path : "";
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return wideOf(name.c_str());
}

} // namespace

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "mfc: the program has no application object\n");
        return -1;
    }
    app->m_hInstance = AfxGetInstanceHandle();
    app->m_nThreadID = GetCurrentThreadId();
    std::free(app->m_lpCmdLine);
    app->m_lpCmdLine = AfxStrDup(commandLineOf(argc, argv).c_str());
    const std::u16string programName = programNameOf(argc > 0 ? argv[0] : nullptr);
    if (!app->m_pszExeName) app->m_pszExeName = AfxStrDup(programName.c_str());
    if (!app->m_pszAppName) app->m_pszAppName = AfxStrDup(programName.c_str());
    if (!app->InitApplication()) return -1;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
