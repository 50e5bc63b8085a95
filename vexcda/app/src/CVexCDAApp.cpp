/*
 * Implements the core of the application object. It loads the engine shared library from the
 * program folder, binds its exported functions, and creates and releases the engine's
 * reference-counted objects. It also answers the rest of the program's questions about folders,
 * versions, disc types, placeholders and settings. LoadEngine loads the library and calls
 * BindEngine, which builds the disc-type table. SetUpEngine needs a manager already set through
 * SetEngineManager and derives its interfaces and factories from it. Getters hand out an added
 * reference that the caller releases, and ReleaseEngineObjects drops the app's own references.
 */
#include "vexcda/app/CVexCDAApp.h"

#include <filesystem>

#include <mfc/CWnd.h>
#include <win32/messageBox.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "peru/IDynamicLibraryLoader.h"
#include "peru/ITimeManager.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "replacePlaceholder.h"
#include "vexcda/appcore/EnumDiscImageFileFormats.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vexcda/services/CPathManager.h"
#include "vexcda/services/CWin10Notification.h"
#include "vexcda/services/GetVexCDAApp.h"
#include "vexcda/services/productKey.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFileAccess.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IManager.h"
#include "vlmx/IManagerServices.h"
#include "vlmx/IMultiFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/IString.h"

namespace vexcda {

namespace {

constexpr const char16_t* kSource = u"CVexCDAApp.cpp";

// Releases the reference held in a member and nulls it, so a second call, such as the
// destructor's, does nothing.
template <class Interface>
void releaseAndClear(Interface*& object) {
    if (!object) return;
    object->Release();
    object = nullptr;
}

// Returns the interface from QueryInterface, or null on a null object or a refused query. The
// holder releases the result, as releaseAndClear does for the members.
template <class Interface>
Interface* queried(vlmx::IInterface* object) {
    void* answer = nullptr;
    if (!object || !object->QueryInterface(Interface::kId, &answer)) return nullptr;
    return static_cast<Interface*>(answer);
}

// Calls an engine factory export with an interface id. A missing export or a false return gives
// null.
template <class Interface>
Interface* created(VLMX_CreateObjectFunction create, int32_t id) {
    void* answer = nullptr;
    if (!create || !create(id, &answer)) return nullptr;
    return static_cast<Interface*>(answer);
}

// Collects from the bound engine the disc-type exports that CDiscTypes is built from.
DiscTypeEngine DiscTypeEngineOf(const CEngineEntryPoints& engine) {
    DiscTypeEngine found;
    found.isWriteable = engine.Get<VLMX_DiscTypeTestFunction>("VLMX_IsDiscTypeWriteable");
    found.isEraseable = engine.Get<VLMX_DiscTypeTestFunction>("VLMX_IsDiscTypeEraseable");
    found.category = engine.Get<VLMX_DiscTypeValueFunction>("VLMX_GetDiscTypeCategory");
    found.maximumCapacity = engine.Get<VLMX_GetMaximumDiscCapacityFunction>("VLMX_GetMaximumDiscCapacity");
    found.speedToX = engine.Get<VLMX_KBSSpeedToXSpeedFunction>("VLMX_KBSSpeedToXSpeed");
    found.typeString = engine.Get<VLMX_GetStringFromDiscTypeFunction>("VLMX_GetStringFromDiscType");
    found.primaryType = engine.Get<VLMX_DiscTypeValueFunction>("VLMX_GetPrimaryDiscType");
    return found;
}

} // namespace

} // namespace vexcda

using namespace vexcda;

// The placeholder expander calls back into GetPlaceholderValues on each expansion, so it always
// sees the app's current state.
CVexCDAApp::CVexCDAApp()
    : m_settings(CString(PRODUCT_REGISTRY_KEY), *this),
      m_projectNames(*this),
      m_placeholders([this](int discType) { return GetPlaceholderValues(discType); }, &m_reportLog,
                     CNumberFormat::FromUserLocale()) {
    SetVexCDAApp(this);
    ResolveToolhelpFunctions();
    Trace(kSource, 251, u"");
}

// Sets m_closing first, then releases the GUI and engine objects before the font, the path manager
// and the global app pointer go.
CVexCDAApp::~CVexCDAApp() {
    m_closing = true;
    ReleaseGuiRunObjects();
    ReleaseEngineObjects();
    if (m_dialogFont) DeleteObject(m_dialogFont);
    if (m_pathManager) m_pathManager->Release();
    SetVexCDAApp(nullptr);
}

void CVexCDAApp::ResolveToolhelpFunctions() {
    // "kernel32" is a virtual module of our Win32 subset; this runs during
    // static initialisation, so a failure is only traced, never shown.
    auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP("kernel32.dll"));
    if (!library) {
        Trace(kSource, 435, u"Could not load kernel32.dll");
        return;
    }
    CToolhelpFunctions found;
    found.createSnapshot = reinterpret_cast<decltype(found.createSnapshot)>(
        library->getSymbol(peru::stringFromCP("CreateToolhelp32Snapshot")));
    found.moduleFirst =
        reinterpret_cast<decltype(found.moduleFirst)>(library->getSymbol(peru::stringFromCP("Module32First")));
    found.moduleNext =
        reinterpret_cast<decltype(found.moduleNext)>(library->getSymbol(peru::stringFromCP("Module32Next")));
    // The functions are kept only as a complete set. If any one is missing, m_toolhelp keeps its
    // previous value.
    if (found.createSnapshot && found.moduleFirst && found.moduleNext) m_toolhelp = found;
    Trace(kSource, 439, u"");
}

// The engine manager is released last, after the interfaces queried from it.
void CVexCDAApp::ReleaseEngineObjects() {
    releaseAndClear(m_imageWriter);
    releaseAndClear(m_multiFactory);
    releaseAndClear(m_globalCreatorFactory);
    releaseAndClear(m_managerServices);
    releaseAndClear(m_fileAccess);
    releaseAndClear(m_engineManager);
}

bool CVexCDAApp::HasAnyFeature(std::initializer_list<unsigned> flags) const {
    for (unsigned flag : flags) {
        if (HasFeature(flag)) return true;
    }
    return false;
}

// Resolves the executable through /proc/self/exe, falling back to "/" on failure. The result
// always ends in a slash; for example, "/opt/app/bin/prog" gives "/opt/app/bin/".
std::u16string CVexCDAApp::GetProgramFolder() const {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string folder = error ? std::string("/") : program.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return peru::utf8ToWstring(folder);
}

// Any "beta" or "alpha" in the full version marks a prerelease. The match is case-sensitive.
bool CVexCDAApp::IsReleaseVersion() const {
    return m_fullVersion.find(u"beta") == std::u16string::npos && m_fullVersion.find(u"alpha") == std::u16string::npos;
}

// Strips the display name from the end of the product's registry key, then appends "common\" and
// the display name without its trailing blanks and digits. For example, key "Software\Vendor\Tool
// 12" with display name "Tool 12" gives "Software\Vendor\common\Tool". A key that doesn't end in
// the name is kept whole.
std::u16string CVexCDAApp::GetCommonRegistryKey() const {
    std::u16string key = m_productInfo.registryKey;
    if (key.size() >= m_productDisplayName.size() &&
        key.compare(key.size() - m_productDisplayName.size(), m_productDisplayName.size(), m_productDisplayName) == 0)
        key.resize(key.size() - m_productDisplayName.size());
    std::u16string shortName = m_productDisplayName;
    while (!shortName.empty() && (shortName.back() == u' ' || (shortName.back() >= u'0' && shortName.back() <= u'9')))
        shortName.pop_back();
    return key + u"common\\" + shortName;
}

// Returns the manager with an added reference that the caller releases, or null when none is set.
vlmx::IManager* CVexCDAApp::GetEngineManager() const {
    if (m_engineManager) m_engineManager->AddRef();
    return m_engineManager;
}

// Adds the reference before releasing the old one, so setting the same manager again can't drop
// its count to zero.
void CVexCDAApp::SetEngineManager(vlmx::IManager* manager) {
    if (manager) manager->AddRef();
    releaseAndClear(m_engineManager);
    m_engineManager = manager;
}

// Follows the same reference rule as GetEngineManager, for the file-access interface queried in
// SetUpEngine.
vlmx::IFileAccess* CVexCDAApp::GetEngineManagerInterface() const {
    if (m_fileAccess) m_fileAccess->AddRef();
    return m_fileAccess;
}

// Returns 0 when the engine lacks the export.
int CVexCDAApp::GetEngineLastError() const {
    auto getLastError = m_engine.Get<VLMX_GetLastErrorFunction>("VLMX_GetLastError");
    return getLastError ? getLastError() : 0;
}

bool CVexCDAApp::IsDiscTypeRewriteable(int discType) const {
    auto rewriteable = m_engine.Get<VLMX_DiscTypeTestFunction>("VLMX_IsDiscTypeRewriteable");
    return rewriteable && rewriteable(discType);
}

// The input counts nanoseconds from 1601. It is turned into microseconds from 1900 for the time
// zone lookup, and the returned offset is scaled from microseconds to nanoseconds and added. A
// negative offset wraps through the unsigned cast and so subtracts. The second parameter is
// ignored.
uint64_t CVexCDAApp::ToLocalTime(uint64_t utcNanoseconds, bool) const {
    // Microseconds from 1601-01-01 to 1900-01-01, where the time manager counts from.
    constexpr int64_t kFrom1601To1900 = 9435484800LL * 1000000LL;
    const int64_t utcMicros = static_cast<int64_t>(utcNanoseconds / 1000) - kFrom1601To1900;
    const int64_t offsetNanoseconds = peru::getTimeManager()->getTimeZoneOffsetAt(utcMicros) * 1000;
    return utcNanoseconds + static_cast<uint64_t>(offsetNanoseconds);
}

void CVexCDAApp::CreateDefaultDialogFont() {
    HDC screen = GetDC(nullptr);
    // Computes an 8-point height in pixels for the screen's vertical DPI. The value is negative to
    // ask for character height rather than cell height; for example, at 96 DPI, -MulDiv(8, 96, 72)
    // = -11.
    const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    if (m_dialogFont) DeleteObject(m_dialogFont);
    m_dialogFont = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                               CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, u"Tahoma");
}

// Loads helper libraries, creates the dialog font and registers the preview window class, then
// loads and binds the engine. It returns false after a message box if the engine can't be loaded
// or lacks needed exports. A missing msimg32 is reported but doesn't stop loading.
bool CVexCDAApp::LoadEngine() {
    InstallCrashHandler();
    auto loader = peru::getGlobalObject<peru::IDynamicLibraryLoader>();
    if (!loader->load(peru::stringFromCP("msimg32.dll")))
        ShowMessage(ReplacePlaceholder(u"Could not load %DLLNAME%", u"%DLLNAME%", u"msimg32.dll"), MB_ICONHAND);
    CreateDefaultDialogFont();
    WNDCLASSW previewClass{};
    previewClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    previewClass.lpfnWndProc = DefWindowProcW;
    previewClass.hInstance = AfxGetInstanceHandle();
    previewClass.lpszClassName = u"olvero.moviediscpreview";
    RegisterClassW(&previewClass);
    AfxInitRichEdit2();

    const std::u16string enginePath = GetProgramFolder() + u"libvlmx.so";
    m_engineLibrary = loader->load(peru::stringFromWChar(enginePath.c_str()));
    if (!m_engineLibrary) {
        ShowMessageBox(ReplacePlaceholder(u"Could not load %DLLNAME%", u"%DLLNAME%", enginePath), u"", MB_ICONHAND);
        return false;
    }
    if (!BindEngine(m_engineLibrary.get())) {
        const CString text =
            LocalizeText("CVexCDAApp.FailedToLoadVLMXDll", CString(u"Could not load %VLMXDLL% - maybe old version?"));
        ShowMessageBox(ReplacePlaceholder(text.str(), u"%VLMXDLL%", u"libvlmx.so"), u"", MB_ICONINFORMATION);
        return false;
    }
    LoadAcceleratorTable();
    return true;
}

// Only a complete binding creates the disc-type table. On failure, m_discTypes keeps any earlier
// value.
bool CVexCDAApp::BindEngine(peru::IDynamicLibrary* library) {
    m_engine.Bind(library);
    if (!m_engine.IsComplete()) return false;
    m_discTypes = std::make_unique<CDiscTypes>(DiscTypeEngineOf(m_engine));
    m_discTypes->FillMaxCapacityTable();
    return true;
}

CString CVexCDAApp::GetCurrentProjectTypeKey() const {
    const int subMode = m_subMode;
    return m_projectNames.GetProjectTypeKey(-1, &subMode);
}

CString CVexCDAApp::GetTargetMediumTypeName() const {
    // Stays empty until BindEngine has created the disc-type table.
    if (!m_discTypes) return CString();
    const int selected = GetSelectedDiscType();
    // With no selected disc type (a negative value), the name of category -1 is asked for.
    const int category = selected < 0 ? -1 : m_discTypes->GetDiscTypeCategory(selected);
    return m_discTypes->GetMediumTypeName(category, false, nullptr, {});
}

CString CVexCDAApp::GetSourceMediumTypeName(int sourceDiscType) const {
    if (!m_discTypes) return CString();
    return m_discTypes->GetMediumTypeName(m_discTypes->GetDiscTypeCategory(sourceDiscType), false, nullptr, {});
}

// Gathers the values the placeholder expander substitutes. discType selects the project and source
// medium names, while the target medium comes from the current selection.
PlaceholderValues CVexCDAApp::GetPlaceholderValues(int discType) const {
    PlaceholderValues values;
    values.projectType = m_projectNames.GetProjectTypeName(-1, IsWritingToImageFile(), discType);
    values.mediumType = GetTargetMediumTypeName();
    values.sourceMediumType = GetSourceMediumTypeName(discType);
    values.contentType = m_projectNames.GetContentTypeName(-1);
    values.drive = CString(GetTargetDriveName());
    values.sourceDrive = CString(GetSourceDriveName());
    values.appName = CString(m_productDisplayName);
    values.displayVersion = CString(m_displayVersion);
    values.fullVersion = CString(m_fullVersion);
    values.importantDiscTypes = CDiscTypes::GetAllowedMediumTypesText(false, nullptr);
    values.importantDiscTypesPlural = CDiscTypes::GetAllowedMediumTypesText(true, nullptr);
    return values;
}

std::u16string CVexCDAApp::GetFolderPath(int locationKind, int folderId) const {
    return m_pathManager ? m_pathManager->GetFolder(folderId, locationKind).str() : std::u16string();
}

// True when the folder's path occurs anywhere in path, not only as its prefix. False when the path
// manager is missing or gives an empty folder.
bool CVexCDAApp::IsInFolder40(const std::u16string& path) const {
    const std::u16string folder = GetFolderPath(0, 40);
    return !folder.empty() && path.find(folder) != std::u16string::npos;
}

// Reads an integer from the General section; any non-zero value is true.
bool CVexCDAApp::GetSettingsFlag(const char16_t* entry, int defaultValue) const {
    return m_settings.GetProfileIntW(u"General", entry, defaultValue) != 0;
}

CString CVexCDAApp::ExpandString(const CString& text, int discType) const {
    return m_placeholders.ExpandString(text, discType);
}

// Purposes 0, 5 and 12 report a missing reader; all others report a missing recorder. ExpandString
// fills in %MEDIUMTYPE%.
void CVexCDAApp::ReportNoRecorderFound(int drivePurpose) {
    const bool reader = drivePurpose == 0 || drivePurpose == 5 || drivePurpose == 12;
    const CString text = reader ? LocalizeText("CWriteOptionsDlg.NoCDReaderFound",
                                               CString(u"No compatible %MEDIUMTYPE% reader found."))
                                : LocalizeText("CWriteOptionsDlg.NoCDWriterFound",
                                               CString(u"No compatible %MEDIUMTYPE% recorder found."));
    ShowMessage(ExpandString(text).str(), MB_ICONEXCLAMATION);
}

peru::CLanguageID CVexCDAApp::GetLanguageCode() const {
    return m_languageHelper ? m_languageHelper->GetLanguage() : peru::CLanguageID();
}

vlmx::ISessionedDiscImageWriter* CVexCDAApp::GetImageWriter() const {
    if (m_imageWriter) m_imageWriter->AddRef();
    return m_imageWriter;
}

// Returns a new enumeration of disc-image file formats for the current start mode, or null without
// a manager or serializer. The serializer reference taken here is released before returning.
vlmx::IEnum* CVexCDAApp::EnumDiscImageFileFormats() const {
    if (!m_engineManager) return nullptr;
    auto* serializer = created<vlmx::IMultiURLSerializer>(
        m_engine.Get<VLMX_CreateObjectFunction>("VLMX_Project_GetGlobalMultiURLSerializer"),
        vlmx::IMultiURLSerializer::kId);
    if (!serializer) return nullptr;
    vlmx::IManager* manager = m_engineManager;
    vlmx::IEnum* formats = ::EnumDiscImageFileFormats(
        m_currentStartMode, *serializer, [manager](const char* key) { return manager->createName(key, -1); });
    serializer->Release();
    return formats;
}

// Creates an object by its registered name through the multi-factory and returns only the
// interface id asked for. The created object's own reference is then released, so a refused query
// returns null and leaves nothing held.
vlmx::IInterface* CVexCDAApp::CreateEngineObjectByName(const char* name, int32_t id) const {
    if (!m_engineManager || !m_multiFactory) return nullptr;
    vlmx::IString* nameObject = m_engineManager->createName(name, -1);
    if (!nameObject) return nullptr;
    vlmx::IInterface* object = m_multiFactory->CreateObject(nameObject);
    nameObject->Release();
    if (!object) return nullptr;
    void* answer = nullptr;
    // answer is reset in case the failed query wrote to it.
    if (!object->QueryInterface(id, &answer)) answer = nullptr;
    object->Release();
    return static_cast<vlmx::IInterface*>(answer);
}

// Wires the engine to the manager set earlier. It queries file access and manager services,
// registers the ISO enumerator, and builds the global disc-image creator factory from the kind
// factories. It then gets the multi-factory and image writer, registers the cue/bin format and
// loads the audio plugins from the program folder. It returns false only when the manager, its two
// interfaces or the global creator factory are missing; a missing writer or serializer is
// tolerated.
bool CVexCDAApp::SetUpEngine() {
    vlmx::IManager* manager = m_engineManager;
    if (!manager) return false;
    // Earlier interfaces are released first, so a repeated set-up doesn't keep two sets.
    releaseAndClear(m_fileAccess);
    releaseAndClear(m_managerServices);
    m_fileAccess = queried<vlmx::IFileAccess>(manager);
    m_managerServices = queried<vlmx::IManagerServices>(manager);
    if (!m_fileAccess || !m_managerServices) return false;

    // The report log's logger comes with the media framework host.
    m_engine.Get<VLMX_SetGlobalLogManagerFunction>("VLMX_Audio_SetGlobalLogManager")(nullptr);
    vlmx::IInterface* enumerator =
        m_engine.Get<VLMX_CreateIsoFilesystemEnumeratorFunction>("VLMX_CreateIsoFilesystemEnumerator")(manager, 12);
    m_fileAccess->registerFilesystemEnumerator(enumerator);
    // Drops the local reference once the enumerator is registered.
    if (enumerator) enumerator->Release();
    m_engine.Get<VLMX_SetManagerFunction>("VLMX_Project_SetManager")(manager);

    releaseAndClear(m_globalCreatorFactory);
    m_globalCreatorFactory = created<vlmx::IDiscImageCreatorFactory>(
        m_engine.Get<VLMX_CreateObjectFunction>("VLMX_Project_GetGlobalDiscImageCreatorFactory"),
        vlmx::IDiscImageCreatorFactory::kId);
    if (!m_globalCreatorFactory) return false;
    for (const char* name : {"VLMX_CreateMSISODiscImageCreatorFactory", "VLMX_Audio_CreateAudioCDDiscImageCreatorFactory",
                              "VLMX_Video_CreateVideoCDDiscImageCreatorFactory"}) {
        vlmx::IDiscImageCreatorFactory* kind = m_engine.Get<VLMX_CreateCreatorFactoryFunction>(name)();
        // A kind factory that can't be created is skipped; the others are still added.
        if (!kind) continue;
        m_globalCreatorFactory->AddFactory(kind);
        kind->Release();
    }

    releaseAndClear(m_multiFactory);
    m_multiFactory = m_engine.Get<VLMX_GetMultiFactoryFunction>("VLMX_Project_GetMultiFactory")();
    releaseAndClear(m_imageWriter);
    m_imageWriter = created<vlmx::ISessionedDiscImageWriter>(
        m_engine.Get<VLMX_CreateObjectFunction>("VLMX_Project_CreateSessionedDiscImageWriter"),
        vlmx::ISessionedDiscImageWriter::kId);
    // The program's options-filter provider comes with the burn workflow.

    auto* serializer = created<vlmx::IMultiURLSerializer>(
        m_engine.Get<VLMX_CreateObjectFunction>("VLMX_Project_GetGlobalMultiURLSerializer"),
        vlmx::IMultiURLSerializer::kId);
    if (serializer) {
        vlmx::IString* formatName = manager->createName("fileformat.discimage.cuebin", -1);
        if (formatName) {
            if (vlmx::IFileFormat* format = serializer->RegisterFormat(formatName)) format->Release();
            formatName->Release();
        }
        serializer->Release();
    }

    m_engine.Get<VLMX_SetManagerFunction>("VLMX_Video_SetManager")(manager);
    m_engine.Get<VLMX_SetManagerFunction>("VLMX_Audio_SetManager")(manager);
    const std::u16string programFolder = GetProgramFolder();
    if (vlmx::IReadStreamLocator* location = manager->createLocation(programFolder.c_str(), -1)) {
        m_engine.Get<VLMX_RegisterObjectFunction>("VLMX_Audio_LoadDefaultPlugins")(location);
        location->Release();
    }
    // The two CD-audio conversion filters come with the burn workflow.
    return true;
}

// Settings access is forwarded unchanged to m_settings.
UINT CVexCDAApp::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    return m_settings.GetProfileIntW(section, entry, defaultValue);
}

LONGLONG CVexCDAApp::GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) {
    return m_settings.GetProfileInt64(section, entry, defaultValue);
}

CString CVexCDAApp::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    return m_settings.GetProfileStringW(section, entry, defaultValue);
}

BOOL CVexCDAApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) {
    return m_settings.GetProfileBinary(section, entry, data, bytes);
}

BOOL CVexCDAApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    return m_settings.WriteProfileInt(section, entry, value);
}

BOOL CVexCDAApp::WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) {
    return m_settings.WriteProfileInt64(section, entry, value);
}

BOOL CVexCDAApp::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    return m_settings.WriteProfileStringW(section, entry, value);
}

BOOL CVexCDAApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes) {
    return m_settings.WriteProfileBinary(section, entry, data, bytes);
}

// Acts only with start request 0, start mode 38, feature 39 and a text start parameter whose file
// name begins "ovnotify_". In that case it activates the file through CWin10Notification and
// returns false. Every other case returns true.
bool CVexCDAApp::HandlePreGuiParams() {
    if (m_startRequest != 0 || m_startMode != 38) return true;
    if (!m_startParameter || m_startParameter->kind != StartParameterText) return true;
    const std::u16string& transferFile = static_cast<const CTextStartParameter*>(m_startParameter)->text;
    if (transferFile.empty()) return true;
    // Only the file-name part is matched, so a folder named "ovnotify_..." doesn't qualify.
    const std::string fileName = std::filesystem::path(peru::wstringToUtf8(transferFile)).filename().string();
    if (!HasFeature(39) || fileName.rfind("ovnotify_", 0) != 0) return true;
    std::error_code error;
    // On error, temp_directory_path yields an empty path, which is passed on as is.
    const std::string temporaryFolder = std::filesystem::temp_directory_path(error).string();
    CWin10Notification notification;
    notification.Init(CString(GetProgramFolder()), CString(m_programFileName),
                      CString(peru::utf8ToWstring(temporaryFolder)), CString(m_productDisplayName), CString(m_appId));
    notification.Activate(CString(transferFile));
    return false;
}

// An empty caption shows the application name instead, while the report log records the caption as
// given. The box is owned by the main window when there is one, and is always topmost.
int CVexCDAApp::ShowMessageBox(const std::u16string& text, const std::u16string& caption, UINT style) {
    const std::u16string shown = caption.empty() && m_pszAppName ? std::u16string(m_pszAppName) : caption;
    m_reportLog.AddMessageBox("messsagebox", CString(caption), CString(text));
    HWND owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    return MessageBoxW(owner, text.c_str(), shown.c_str(), style | MB_TOPMOST);
}

