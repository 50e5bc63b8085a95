/*
 * Application object and process-wide helpers. The constructor records the newest CWinApp in a
 * global that AfxGetApp returns, and the destructor clears it only if it still points there. Owned
 * strings come from AfxStrDup's malloc and are freed through freeText. Profile calls build
 * HKEY_CURRENT_USER\Software\registry key\profile name\section on every call, creating missing
 * keys and closing each with OpenKey; until SetRegistryKey runs, reads return defaults and writes
 * fail. Window class registration, the wait cursor and icon loading round it out.
 */
#include <mfc/afxwin.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <win32/resources.h>
#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include "afxState.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_application = nullptr;

// The text must not be null.
size_t lengthOf(LPCWSTR text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

void freeText(LPCWSTR& text) {
    // The pointer is nulled after freeing, so repeated frees and the destructor stay harmless.
    std::free(const_cast<LPWSTR>(text));
    text = nullptr;
}

// Closes a registry key when it goes.
struct KeyCloser {
    void operator()(HKEY__* key) const {
        if (key) RegCloseKey(key);
    }
};
using OpenKey = std::unique_ptr<HKEY__, KeyCloser>;

HKEY createKey(HKEY parent, LPCWSTR name) {
    HKEY key = nullptr;
    // RegCreateKeyExW opens an existing key or makes a missing one, and a null parent gives null,
    // so a failure at any level makes the whole chain null.
    if (!parent || RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// The value's bytes when it has the type and, if size is not 0, the size.
bool readValue(HKEY section, LPCWSTR entry, DWORD type, void* data, DWORD size) {
    DWORD storedType = REG_NONE;
    // storedSize starts as the buffer size, and success needs the stored type and a size equal to
    // it, such as 4 bytes for REG_DWORD.
    DWORD storedSize = size;
    if (RegQueryValueExW(section, entry, nullptr, &storedType, static_cast<BYTE*>(data), &storedSize) != ERROR_SUCCESS) {
        return false;
    }
    return storedType == type && storedSize == size;
}

} // namespace

CWinApp::CWinApp(LPCWSTR appName) {
    if (appName) m_pszAppName = AfxStrDup(appName);
    g_application = this;
}

CWinApp::~CWinApp() {
    if (g_application == this) g_application = nullptr;
    freeText(m_pszAppName);
    freeText(m_pszRegistryKey);
    freeText(m_pszProfileName);
    freeText(m_pszExeName);
    freeText(m_pszAppID);
    std::free(m_lpCmdLine);
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    // Without a main window the quit message is posted at once, so the loop ends on its first
    // turn.
    if (!m_pMainWnd) AfxPostQuitMessage(0);
    return CWinThread::Run();
}

// The current message's wParam is returned, which for WM_QUIT is the exit code it carried.
int CWinApp::ExitInstance() { return static_cast<int>(AfxGetCurrentMessage()->wParam); }

BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 1) CWinThread::OnIdle(count);
    // Base idle work runs for counts 0 and 1, and TRUE asks for another idle pass only when count
    // is below 1.
    return count < 1;
}

void CWinApp::SetRegistryKey(LPCWSTR registryKey) {
    freeText(m_pszRegistryKey);
    m_pszRegistryKey = AfxStrDup(registryKey);
    freeText(m_pszProfileName);
    // The profile name is reset to a copy of the application name, or to empty when there is none.
    m_pszProfileName = AfxStrDup(m_pszAppName ? m_pszAppName : u"");
}

void CWinApp::SetRegistryKey(UINT registryKeyId) {
    CString key;
    // If the string fails to load, the key is empty.
    key.LoadString(registryKeyId);
    SetRegistryKey(key.GetString());
}

void CWinApp::SetAppID(LPCWSTR appId) {
    freeText(m_pszAppID);
    m_pszAppID = AfxStrDup(appId);
    win32core::setApplicationId(appId ? std::u16string(appId) : std::u16string());
}

HKEY CWinApp::GetAppRegistryKey() {
    if (!m_pszRegistryKey) return nullptr;
    // Each level is closed when the function returns; only the last key is handed back, and the
    // caller must close it.
    OpenKey software(createKey(HKEY_CURRENT_USER, u"Software"));
    OpenKey company(createKey(software.get(), m_pszRegistryKey));
    return createKey(company.get(), m_pszProfileName ? m_pszProfileName : u"");
}

HKEY CWinApp::GetSectionKey(LPCWSTR section) {
    if (!section) return nullptr;
    OpenKey application(GetAppRegistryKey());
    return createKey(application.get(), section);
}

UINT CWinApp::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    OpenKey key(GetSectionKey(section));
    DWORD value = 0;
    // The default is used when the key is missing or the value is not a 4-byte REG_DWORD; a
    // negative default comes back as its UINT bit pattern.
    if (!key || !readValue(key.get(), entry, REG_DWORD, &value, sizeof value)) return static_cast<UINT>(defaultValue);
    return value;
}

LONGLONG CWinApp::GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) {
    OpenKey key(GetSectionKey(section));
    LONGLONG value = 0;
    if (!key || !readValue(key.get(), entry, REG_QWORD, &value, sizeof value)) return defaultValue;
    return value;
}

CString CWinApp::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    OpenKey key(GetSectionKey(section));
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        return CString(defaultValue);
    }
    CString value;
    // The first query returns the size in bytes; size / 2 + 1 units leaves room for a terminator
    // even if none was stored, so 10 bytes get 6 units.
    LPWSTR buffer = value.GetBufferSetLength(static_cast<int>(size / 2 + 1));
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        return CString(defaultValue);
    }
    value.ReleaseBuffer();
    return value;
}

BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) {
    if (!data || !bytes) return FALSE;
    *data = nullptr;
    *bytes = 0;
    OpenKey key(GetSectionKey(section));
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) {
        return FALSE;
    }
    // At least one byte is allocated; on success the caller owns *data and must free it with
    // delete[].
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, buffer.get(), &size) != ERROR_SUCCESS) return FALSE;
    *data = buffer.release();
    *bytes = size;
    return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    OpenKey key(GetSectionKey(section));
    // The int is stored as its DWORD bit pattern, so -1 reads back through GetProfileIntW as
    // 0xFFFFFFFF.
    const auto stored = static_cast<DWORD>(value);
    return key && RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored) ==
                      ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) {
    OpenKey key(GetSectionKey(section));
    return key && RegSetValueExW(key.get(), entry, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                      ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    // A null entry deletes the whole section with its subkeys, and a null value deletes just the
    // entry.
    if (!entry) {
        OpenKey application(GetAppRegistryKey());
        return application && SHDeleteKeyW(application.get(), section) == ERROR_SUCCESS;
    }
    OpenKey key(GetSectionKey(section));
    if (!key) return FALSE;
    if (!value) return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
    // The byte count includes the terminator: "abc" is 8 bytes.
    const auto size = static_cast<DWORD>((lengthOf(value) + 1) * sizeof(char16_t));
    return RegSetValueExW(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size) == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes) {
    OpenKey key(GetSectionKey(section));
    return key && RegSetValueExW(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

void CWinApp::DoWaitCursor(int code) {
    // Only -1, 0 and 1 are accepted. The first +1 from 0 saves the current cursor and later ones
    // do not overwrite it. When the count falls to zero or below, it is set to 0 and the saved
    // cursor comes back; 0 shows the wait cursor again while the count is positive.
    if (code != 0 && code != 1 && code != -1) return;
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        if (code > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = previous;
        return;
    }
    m_nWaitCursorCount = 0;
    SetCursor(m_hcurWaitCursorRestore);
}

HICON CWinApp::LoadIcon(LPCWSTR resourceName) const { return LoadIconW(AfxGetResourceHandle(), resourceName); }

HICON CWinApp::LoadIcon(UINT resourceId) const {
    return LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(resourceId)));
}

HICON CWinApp::LoadStandardIcon(LPCWSTR iconName) const { return LoadIconW(nullptr, iconName); }

CWinApp* AfxGetApp() { return g_application; }

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }

// Resources come from the main module, which is the same module as the instance handle.
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

LPWSTR AfxStrDup(LPCWSTR text) {
    // Null becomes an empty copy; if malloc fails the result is null, and copies must be freed
    // with std::free.
    if (!text) text = u"";
    const size_t bytes = (lengthOf(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<LPWSTR>(std::malloc(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

BOOL AfxRegisterClass(WNDCLASSW* windowClass) {
    if (RegisterClassW(windowClass)) return TRUE;
    // A class that is already registered counts as success, so the same arguments can be
    // registered again.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? TRUE : FALSE;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // The name lives in thread_local storage, so the returned pointer is valid until the next call
    // on the same thread. Because the name is built from the instance, style and handles, the same
    // arguments always give the same class.
    static thread_local std::u16string name;
    CString made;
    made.Format(u"Afx:%p:%x:%p:%p:%p", static_cast<const void*>(AfxGetInstanceHandle()), classStyle,
                static_cast<const void*>(cursor), static_cast<const void*>(background), static_cast<const void*>(icon));
    WNDCLASSW windowClass{};
    windowClass.style = classStyle;
    // As MFC's own class: the object being created sees WM_NCCREATE and WM_CREATE.
    windowClass.lpfnWndProc = &AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hIcon = icon;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = made.GetString();
    // On failure, null is returned and the previous name is kept.
    if (!AfxRegisterClass(&windowClass)) return nullptr;
    name = made.str();
    return name.c_str();
}

void AfxEnableControlContainer() {}

BOOL AfxInitRichEdit2() { return TRUE; }
