/*
 * Starts the program: the constructor detects a second instance through a global mutex, then
 * InitInstance enables tracing, opens the wx toolkit, loads the drive library, sets up
 * registry-based settings and versions, and runs the engine, command line and GUI in that order.
 * Arguments come from SetProcessArguments once it was called and from tokenising m_lpCmdLine
 * otherwise. File-scope globals hold state for the whole run: the trace switch read by Trace, the
 * argument list, the instance mutex and the drive library. Feature flags are a bit set filled by
 * InitFeatureSet and read by TestFeature.
 */
#include "vexcda/app/CVexCDAStarter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <win32/messageBox.h>

#include "peru/IDynamicLibraryLoader.h"
#include "peru/createObject.h"
#include "peru/win32/CMutexFactory.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "peru/win32/debugOutput.h"
#include "replacePlaceholder.h"
#include "vexcda/app/commandLineTokenizer.h"
#include "vexcda/services/registryText.h"
#include "win32/wx/installWxBackends.h"
#include <crv_spti/exports.h>

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/app.h>
#include <wx/init.h>

namespace vexcda {

namespace {

constexpr const char16_t* kSource = u"CVexCDAStarter.cpp";
constexpr const char16_t* kAppId = u"Corvane.Tech.Olvera.23";
constexpr const char16_t* kInstanceMutexName = u"{69b2c9d5-a4e7-48da-9f45-3f9fce652d40}";
constexpr const char16_t* kProductDisplayName = u"Corvane Olvera 23";
constexpr const char16_t* kRegistryKey = u"Software\\Corvane\\Corvane Olvera 23";
constexpr const char16_t* kFullVersion = u"23.0.3.44 (6010)";
constexpr const char16_t* kShortVersion = u"23.0.3";
// The name given to the loader; the error message shows the file name below instead.
constexpr const char16_t* kDriveLibrary = u"crv_spti.dll";
constexpr const char16_t* kDriveLibraryFile = u"libcrv_spti.so";

bool g_traceEnabled = false;
std::vector<std::u16string>* g_processArguments = nullptr;

// Never closed: the kernel frees the lock when the process ends.
peru::P<peru::IMutex>* g_instanceMutex = nullptr;
// The drive library stays loaded for the whole run.
peru::P<peru::IDynamicLibrary>* g_driveLibrary = nullptr;

// Only ASCII letters compare without case, so "ABC" equals "abc"; strings of different length
// never match.
bool equalsNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Empty when the link cannot be read.
std::u16string ownProgramFileName() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::u16string();
    return peru::utf8ToWstring(program.filename().string());
}

// True when this process now holds the single-instance mutex.
bool takeInstanceMutex() {
    // If the factory throws, or yields no mutex, the process counts as the first instance;
    // tryLock(0) does not wait, so a lock held elsewhere gives false at once.
    if (!g_instanceMutex) g_instanceMutex = new peru::P<peru::IMutex>;
    if (!*g_instanceMutex) {
        try {
            auto factory = peru::createObject<peru::win32::CMutexFactory>("CVexCDAStarter", __LINE__);
            *g_instanceMutex = factory->createGlobalMutex(peru::stringFromWChar(kInstanceMutexName));
        } catch (...) {
            return true;
        }
    }
    return !*g_instanceMutex || (*g_instanceMutex)->tryLock(0);
}

} // namespace

bool IsTraceEnabled() { return g_traceEnabled; }

void SetTraceEnabled(bool enabled) { g_traceEnabled = enabled; }

void Trace(const char16_t* sourceName, int32_t line, const char16_t* text) {
    if (g_traceEnabled) crv_trace(line, sourceName, text);
}

} // namespace vexcda

using namespace vexcda;

CVexCDAStarter::CVexCDAStarter() : CWinApp(nullptr) {
    m_appId = kAppId;
    SetAppID(m_appId.c_str());
    // Decided here so InitInstance can stop before any toolkit or library is started.
    m_secondInstance = !takeInstanceMutex();
    m_productDisplayName = kProductDisplayName;
    m_productInfo.runTogetherName = u"Olvera";
    m_productInfo.problemReportTitle = ReplacePlaceholder(u"Problem Report %APPNAME%", u"%APPNAME%", m_productDisplayName);
    m_productInfo.registryKey = kRegistryKey;
    m_programFileName = ownProgramFileName();
}

CVexCDAStarter::~CVexCDAStarter() = default;

void CVexCDAStarter::SetProcessArguments(int argc, char** argv) {
    // Replaces any earlier list and skips argv[0] as well as null and empty arguments: {"prog",
    // "-trace", ""} gives one argument.
    delete g_processArguments;
    g_processArguments = new std::vector<std::u16string>;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && *argv[i]) g_processArguments->push_back(peru::utf8ToWstring(argv[i]));
    }
}

int CVexCDAStarter::GetArgumentCount() const {
    if (g_processArguments) return static_cast<int>(g_processArguments->size());
    return static_cast<int>(TokenizeCommandLine(m_lpCmdLine ? m_lpCmdLine : u"").size());
}

std::u16string CVexCDAStarter::GetArgument(int index) const {
    const std::vector<std::u16string> arguments =
        g_processArguments ? *g_processArguments : TokenizeCommandLine(m_lpCmdLine ? m_lpCmdLine : u"");
    // An index outside the list gives an empty string.
    if (index < 0 || index >= static_cast<int>(arguments.size())) return std::u16string();
    return arguments[static_cast<size_t>(index)];
}

bool CVexCDAStarter::ReadRegistryString(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                                        std::u16string& value) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    CString text;
    const bool found = QueryRegistryText(key, valueName.c_str(), text);
    RegCloseKey(key);
    if (found) value = text.str();
    return found;
}

int CVexCDAStarter::ReadRegistryDword(HKEY root, const std::u16string& keyPath, const std::u16string& valueName,
                                      int defaultValue) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return defaultValue;
    DWORD type = 0;
    DWORD number = 0;
    DWORD bytes = sizeof number;
    // Only a REG_DWORD of exactly four bytes counts; any other type or size, or a missing value,
    // gives defaultValue.
    const bool read = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&number),
                                       &bytes) == ERROR_SUCCESS &&
                      type == REG_DWORD && bytes == sizeof number;
    RegCloseKey(key);
    return read ? static_cast<int>(number) : defaultValue;
}

bool CVexCDAStarter::ReadProductRegistryString(HKEY root, const std::u16string& subKey,
                                               const std::u16string& valueName, std::u16string& value) const {
    std::u16string path = m_productInfo.registryKey;
    // With subKey "General" the path is the product key followed by \General; an empty subKey
    // reads the product key itself.
    if (!subKey.empty()) path += u"\\" + subKey;
    return ReadRegistryString(root, path, valueName, value);
}

std::u16string CVexCDAStarter::GetRegistryString(const std::u16string& subKey, const std::u16string& valueName,
                                                 const std::u16string& defaultValue) const {
    std::u16string value;
    // The user's value wins over the machine's; neither gives defaultValue.
    if (ReadProductRegistryString(HKEY_CURRENT_USER, subKey, valueName, value)) return value;
    if (ReadProductRegistryString(HKEY_LOCAL_MACHINE, subKey, valueName, value)) return value;
    return defaultValue;
}

RECT CVexCDAStarter::LoadMainWindowRect() const {
    const std::u16string key = m_productInfo.registryKey + u"\\General";
    const int width = ReadRegistryDword(HKEY_CURRENT_USER, key, u"MainWindowPosWidth", -1);
    const int height = ReadRegistryDword(HKEY_CURRENT_USER, key, u"MainWindowPosHeight", -1);
    const int x = ReadRegistryDword(HKEY_CURRENT_USER, key, u"MainWindowPosX", -1);
    const int y = ReadRegistryDword(HKEY_CURRENT_USER, key, u"MainWindowPosY", -1);
    // Built from position and size: x 10, y 20, width 800, height 600 give {10, 20, 810, 620}.
    return RECT{x, y, x + width, y + height};
}

bool CVexCDAStarter::StartWxWidgets() {
    // The toolkit needs an application object to open the display; the wx
    // host application adopts this one later.
    wxApp::SetInstance(new wxApp);
    // Static because wxEntryStart takes the count by reference, so both outlive the call.
    static int argc = 0;
    static char* argv[] = {nullptr};
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "olvera23: cannot open display\n");
        return false;
    }
    win32::wx::installWxBackends();
    return true;
}

void CVexCDAStarter::LoadDriveLibrary() {
    Trace(kSource, 128, u"");
    // A library that fails to load is reported and the start goes on without it; InitWmiDrives is
    // called only when exported, with the product key plus \drives.
    auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromWChar(kDriveLibrary));
    if (!library) {
        ShowStartMessage(ReplacePlaceholder(u"Could not load %DLLNAME%", u"%DLLNAME%", kDriveLibraryFile), MB_ICONHAND);
        return;
    }
    g_driveLibrary = new peru::P<peru::IDynamicLibrary>(library);
    auto initWmiDrives = reinterpret_cast<crvspti::InitWmiDrivesFunction>(
        library->getSymbol(peru::stringFromCP("InitWmiDrives")));
    if (initWmiDrives) initWmiDrives((m_productInfo.registryKey + u"\\drives").c_str());
}

BOOL CVexCDAStarter::InitInstance() {
    for (int i = 0; i < GetArgumentCount(); ++i) {
        const std::u16string argument = GetArgument(i);
        // Tracing starts from -trace or /verbose, or from a debugtrace value that is neither empty
        // nor "0"; both checks run before the second-instance check.
        if (argument == u"-trace" || argument == u"/verbose") SetTraceEnabled(true);
    }
    std::u16string debugTrace;
    if (ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Corvane\\", u"debugtrace", debugTrace) &&
        !debugTrace.empty() && !equalsNoCase(debugTrace, u"0"))
        SetTraceEnabled(true);

    if (m_secondInstance) return FALSE;

    if (!StartWxWidgets()) {
        // Kept so ExitInstance returns it.
        m_exitCode = 1;
        return FALSE;
    }
    LoadDriveLibrary();

    // The settings live below HKEY_CURRENT_USER\Software\Corvane\Corvane
    // Olvera 23, with no profile name below it.
    SetRegistryKey(u"Corvane\\Corvane Olvera 23");
    // The framework's strings are freed and replaced by an empty profile name and the display
    // name.
    std::free(const_cast<LPWSTR>(m_pszProfileName));
    m_pszProfileName = AfxStrDup(u"");
    std::free(const_cast<LPWSTR>(m_pszAppName));
    m_pszAppName = AfxStrDup(m_productDisplayName.c_str());
    AfxEnableControlContainer();
    Trace(kSource, 157, u"");

    m_fullVersion = kFullVersion;
    m_displayVersion = GetRegistryString(u"", u"Version", kShortVersion);
    m_productCode = GetRegistryString(u"", u"ProductCode", u"6010");
    m_productInfo.shortVersion = kShortVersion;
    m_productInfo.displayName = m_productDisplayName;
    m_startMode = 0;

    for (int i = 0; i < GetArgumentCount(); ++i) {
        if (GetArgument(i) == u"-testserver") SetTestServer(true);
    }

    // RunGui runs only when the engine loaded and HandlePreGuiParams lets the start go on; the wx
    // cleanup below runs either way.
    if (LoadEngine()) {
        Trace(kSource, 186, u"start");
        Trace(kSource, 197, u"");
        m_largeIcon = LoadIcon(101u);
        m_smallIcon = LoadIcon(101u);
        InitFeatureSet();
        ParseCommandLine();
        Trace(kSource, 217, u"handle pre-gui params");
        if (HandlePreGuiParams()) {
            Trace(kSource, 220, u"start gui");
            RunGui();
            Trace(kSource, 224, u"end gui");
        }
        Trace(kSource, 188, u"finish");
    }
    win32::wx::uninstallWxBackends();
    wxEntryCleanup();
    // Returning FALSE makes the framework skip its message loop and go on to ExitInstance, as the
    // GUI has already run.
    return FALSE;
}

int CVexCDAStarter::ExitInstance() {
    const int code = CWinApp::ExitInstance();
    // A code set during the start, such as 1 when the display could not be opened, takes
    // precedence.
    return m_exitCode != 0 ? m_exitCode : code;
}

void CVexCDAStarter::InitFeatureSet() {
    // One word per 32 flags, rounded up; every flag is on except 0, 18, 28, 70, 73 and 84, where
    // flag 70 sits in word 70 / 32 = 2 at bit 70 % 32 = 6.
    m_features.assign((kFeatureCount + 31) / 32, 0);
    for (unsigned flag = 0; flag < kFeatureCount; ++flag) {
        const bool off = flag == 0 || flag == 18 || flag == 28 || flag == 70 || flag == 73 || flag == 84;
        if (!off) m_features[flag / 32] |= 1u << (flag % 32);
    }
}

bool CVexCDAStarter::TestFeature(unsigned flag) const {
    // A flag beyond the stored words reads as off.
    if (flag / 32 >= m_features.size()) return false;
    return (m_features[flag / 32] >> (flag % 32)) & 1u;
}
