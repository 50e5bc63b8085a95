#pragma once
// MFC's application object and MFC's start as our main (AfxWinMain, called
// by the library mfc_main): the one static CWinApp of the program runs
// InitInstance; when that answers FALSE, ExitInstance ends the program with
// its exit code, else Run does.
//
// The profile functions keep settings in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once
// SetRegistryKey was called (there are no INI files here: without a
// registry key they give the defaults and write nothing). A value of another
// type or size gives the default. They are virtual, so that the program can
// keep its settings elsewhere.

#include <win32/types.h>
#include <win32/winuser.h>

#include <registry/registry.h>

#include <mfc/CString.h>
#include <mfc/CWinThread.h>

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    // Becomes the application of the program (AfxGetApp).
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    // Owned texts (malloc); replace them with AfxStrDup and free.
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    LPCWSTR m_pszAppID = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The command line without the program's name.
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    DWORD m_dwRestartManagerSupportFlags = 0;
    int m_nWaitCursorCount = 0;
    HCURSOR m_hcurWaitCursorRestore = nullptr;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    // Without a main window the loop ends at once.
    int Run() override;
    int ExitInstance() override;
    // More to do at count 0, nothing from count 1 on.
    BOOL OnIdle(LONG count) override;

    // The profile name becomes the application's name.
    void SetRegistryKey(LPCWSTR registryKey);
    void SetRegistryKey(UINT registryKeyId);
    // The program's id on the desktop (its windows are grouped under it).
    void SetAppID(LPCWSTR appId);
    // HKEY_CURRENT_USER\Software\<registry key>\<profile name>, made when
    // missing; null without a registry key. The caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCWSTR section);

    virtual UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue);
    virtual LONGLONG GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue);
    virtual CString GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    // A new[] buffer the caller deletes; FALSE with a null buffer on failure.
    virtual BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes);
    virtual BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    virtual BOOL WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value);
    // A null entry removes the section, a null value the entry.
    virtual BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    virtual BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
        return GetProfileIntW(section, entry, defaultValue);
    }
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr) {
        return GetProfileStringW(section, entry, defaultValue);
    }
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
        return WriteProfileStringW(section, entry, value);
    }

    // 1 begins, -1 ends and 0 restores the wait cursor.
    virtual void DoWaitCursor(int code);
    HICON LoadIcon(LPCWSTR resourceName) const;
    HICON LoadIcon(UINT resourceId) const;
    HICON LoadStandardIcon(LPCWSTR iconName) const;

    // The restart manager: the program registers for nothing.
    virtual BOOL SupportsRestartManager() const { return FALSE; }
    virtual BOOL SupportsApplicationRecovery() const { return FALSE; }
    virtual BOOL SupportsAutosaveAtInterval() const { return FALSE; }
    virtual BOOL SupportsAutosaveAtRestart() const { return FALSE; }
    virtual BOOL ReopenPreviousFilesAtRestart() const { return FALSE; }
    virtual BOOL RestoreAutosavedFilesAtRestart() const { return FALSE; }
    virtual DWORD GetApplicationRecoveryPingInterval() const { return 5000; }
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// MFC's start as the program's main: see CWinApp.
int AfxWinMain(int argc, char** argv);
// A copy made with malloc, for the owned texts of CWinApp.
LPWSTR AfxStrDup(LPCWSTR text);
// TRUE also when the class exists already.
BOOL AfxRegisterClass(WNDCLASSW* windowClass);
// The name of a class of those styles, made once.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// Nothing to do here: there are no ActiveX controls, and rich edit needs no
// loading.
void AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
