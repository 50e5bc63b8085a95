#pragma once
// The one application object of the main program: it implements the
// starter's stages (notification hand-over, engine binding, GUI run), holds
// the bound engine and the objects the engine set-up registers, shows every
// message box, and answers the accessors pages and managers use. Static
// initialisation makes it; its constructor shows no window.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <win32/tlhelp32.h>

#include "peru/IDynamicLibrary.h"
#include "peru/P.h"
#include "vexcda/app/CDeviceChangeBroadcaster.h"
#include "vexcda/app/CEngineEntryPoints.h"
#include "vexcda/app/CVexCDAStarter.h"
#include "vexcda/app/DriveRecords.h"
#include "vexcda/app/FileDialogHooks.h"
#include "vexcda/app/ModuleHosts.h"
#include "vexcda/appcore/CAppSettings.h"
#include "vexcda/appcore/CDiscTypes.h"
#include "vexcda/appcore/CLanguageHelper.h"
#include "vexcda/appcore/CProjectNames.h"
#include "vexcda/appcore/CTextPlaceholders.h"
#include "vexcda/appcore/IProjectNameContext.h"
#include "vexcda/appcore/ISettingsState.h"
#include "vexcda/services/CPathManager.h"
#include "vexcda/services/CProblemReportDocument.h"
#include "vexcda/skins/CSkinManager.h"

class CComboBox;

class CMainDlg;

namespace peru::media {
class ISystem;
}  // namespace peru::media

namespace vlmx {
class IString;
class IDiscImageCreatorFactory;
class IFeedback;
class IOptions;
class IPopulateDirectory;
class IEnum;
class IFileAccess;
class IInterface;
class IManager;
class IManagerServices;
class IMultiFactory;
class ISessionedDiscImageWriter;
}  // namespace vlmx

// ---- Reports (CVexCDAAppReports.cpp)
#include <functional>
#include <vector>

#include "vexcda/app/IProblemGuideWindow.h"
#include "vexcda/services/CCrvInetHelper.h"
#include "vexcda/services/CLogFileManager.h"
#include "vexcda/services/CProblemGuide.h"
#include "vexcda/services/CTempFileContainer.h"
#include "vexcda/services/CUsedFeatureLogger.h"

class TiXmlElement;
namespace peru {
class CException;
}
namespace vlmx {
class IProperties;
}
// ---- end of reports

namespace vexcda {

// The tool-help functions of "kernel32.dll", all null when one is missing.
struct CToolhelpFunctions {
    HANDLE (*createSnapshot)(DWORD flags, DWORD processId) = nullptr;
    BOOL (*moduleFirst)(HANDLE snapshot, MODULEENTRY32W* entry) = nullptr;
    BOOL (*moduleNext)(HANDLE snapshot, MODULEENTRY32W* entry) = nullptr;
};

} // namespace vexcda

class CVexCDAApp : public CVexCDAStarter, public ISettingsState, public IProjectNameContext {
public:
    CVexCDAApp();
    ~CVexCDAApp() override;
    CVexCDAApp(const CVexCDAApp&) = delete;
    CVexCDAApp& operator=(const CVexCDAApp&) = delete;

    bool HandlePreGuiParams() override;
    bool LoadEngine() override;
    // Binds the loaded engine and fills the disc-type tables from it; false
    // when a required entry point is missing.
    bool BindEngine(peru::IDynamicLibrary* library);
    void RunGui() override;
    // Registers the program's objects with the engine once the manager
    // exists; false when the manager or the engine refuses a step.
    bool SetUpEngine();

    // Records the box in the report log ("messsagebox", the caption as
    // given) and shows the plain box, owned by the main window and on top,
    // with the application's name for an empty caption; answers the button
    // id. The skinned dialog (skinnedMessageBoxStyle.h) comes with the skins.
    int ShowMessageBox(const std::u16string& text, const std::u16string& caption, UINT style);
    int ShowMessage(const std::u16string& text, UINT style) { return ShowMessageBox(text, u"", style); }
    // No drive for the purpose (0, 5, 12: a reader; else a recorder). The
    // offer to contact support comes with the internet helper.
    void ReportNoRecorderFound(int drivePurpose);

    // The placeholders of a text expanded with "%", "$" and "%" again.
    CString ExpandString(const CString& text, int discType = -1) const;
    const CTextPlaceholders& GetTextPlaceholders() const { return m_placeholders; }

    bool HasFeature(unsigned flag) const { return TestFeature(flag); }
    bool HasAnyFeature(std::initializer_list<unsigned> flags) const;

    std::u16string GetProductName() const { return m_productDisplayName; }
    // The executable's folder with one trailing "/".
    std::u16string GetProgramFolder() const;
    std::u16string GetProgramFileNameOfModule() const { return m_programFileName; }
    std::u16string GetDisplayVersion() const { return m_displayVersion; }
    std::u16string GetFullVersion() const { return m_fullVersion; }
    std::u16string GetProductCode() const { return m_productCode; }
    std::u16string GetCompanyName() const { return u"Corvane"; }
    const vexcda::CProductInfo& GetProductInfo() const { return m_productInfo; }
    bool IsReleaseVersion() const;
    std::u16string GetCommonRegistryKey() const;
    bool IsTestServer() const { return m_testServer; }
    void SetTestServer(bool on) override { m_testServer = on; }

    const vexcda::CEngineEntryPoints& GetEngineEntryPoints() const { return m_engine; }
    vexcda::CEngineEntryPoints& EngineEntryPoints() { return m_engine; }
    // The engine manager, one reference for the caller; null before the GUI
    // run made it.
    vlmx::IManager* GetEngineManager() const;
    // Hands the manager to the application (it keeps one reference).
    void SetEngineManager(vlmx::IManager* manager);
    // Null until the later parts of the GUI run create them.
    vlmx::IInterface* GetFeedback() const { return nullptr; }
    vlmx::IInterface* GetTargetDisc() const { return nullptr; }
    vlmx::IInterface* GetSourceDisc() const { return nullptr; }
    int GetSelectedDiscType() const { return -1; }
    std::u16string GetTargetDriveName() const { return std::u16string(); }
    std::u16string GetSourceDriveName() const { return std::u16string(); }
    int GetEngineLastError() const;
    bool IsDiscTypeRewriteable(int discType) const;
    vlmx::IFileAccess* GetEngineManagerInterface() const;
    vlmx::IDiscImageCreatorFactory* GetGlobalDiscImageCreatorFactory() const { return m_globalCreatorFactory; }
    // The sessioned disc-image writer, one reference for the caller; null
    // before the engine set-up.
    vlmx::ISessionedDiscImageWriter* GetImageWriter() const;
    // The image formats of the current project type as a new enumerator
    // (one reference for the caller); null before the engine set-up.
    vlmx::IEnum* EnumDiscImageFileFormats() const;
    // A new engine object of that name seen as the interface id (one
    // reference for the caller); null when the engine makes none or the
    // object lacks the interface.
    vlmx::IInterface* CreateEngineObjectByName(const char* name, int32_t id) const;
    const vexcda::CToolhelpFunctions& GetToolhelpFunctions() const { return m_toolhelp; }
    // Tahoma 8 at the screen's resolution, made by LoadEngine; null before.
    HFONT GetDefaultDialogFont() const { return m_dialogFont; }
    // A UTC time (nanoseconds since 1601-01-01, unsigned as the engine's
    // node times) as local time by the time zone rules in force at that
    // moment; the flag chose between two Windows conversions, which the zone
    // database makes one.
    uint64_t ToLocalTime(uint64_t utcNanoseconds, bool flag) const;

    // Folders of the path manager the GUI run makes; empty without it.
    std::u16string GetFolderPath(int locationKind, int folderId) const;
    std::u16string GetLanguageFolder() const { return GetFolderPath(0, 3); }
    bool IsInFolder40(const std::u16string& path) const;
    // Settings of "General" the main window asks.
    bool IsMainMenuDescriptionShown() const { return GetSettingsFlag(u"ShowMainMenuDescription", 1); }
    bool IsMainMenuFavoritesShown() const { return GetSettingsFlag(u"ShowMainMenuFavorites", 1); }
    bool IsTrayClosedOnVerify() const { return GetSettingsFlag(u"TrayCloseOnVerify", 1); }
    bool IsCorvaneSkinEnabled() const { return GetSettingsFlag(u"CorvaneSkin", 0); }
    // No job runs before the GUI run: none writes without a disc or spans
    // several discs.
    bool IsWritingToHardDisk() const { return false; }
    bool IsWritingWithoutDisc() const { return IsWritingToImageFile() || IsWritingToHardDisk(); }
    // The multi-disc counters come with the end-of-job messages.
    bool IsMultiDiscJob() const {
        return m_currentStartMode == 16 || m_currentStartMode == 32 || m_currentStartMode == 33 ||
               (m_currentStartMode == 15 && !IsWritingToHardDisk());
    }

    // The report log every message box, process section and error goes to.
    CProblemReportDocument& GetReportLog() { return m_reportLog; }

    // ---- Reports: log files, temporary files, used features, the internet
    // helper, report sections, crash reports, report prompts and the problem
    // guide (CVexCDAAppReports.cpp)
    // The services the GUI run makes; each setter takes the caller's
    // reference (or ownership) and lets go of the one it replaces.
    CLogFileManager* GetLogFileManager() const;  // one reference for the caller, or null
    void SetLogFileManager(CLogFileManager* manager);
    vxcda::CUsedFeatureLogger* GetUsedFeatureLogger() const { return m_usedFeatureLogger.get(); }
    void SetUsedFeatureLogger(vxcda::CUsedFeatureLogger* logger);
    CTempFileContainer* GetTempFileContainer() const { return m_tempFileContainer.get(); }
    void SetTempFileContainer(CTempFileContainer* container);
    CCrvInetHelper* GetInetHelper() const { return m_inetHelper.get(); }
    void SetInetHelper(std::unique_ptr<CCrvInetHelper> helper);

    // The report's sections, in the order callers add them, then the header.
    void AddSystemInfoToReport();
    void AddProcessesToReport();
    void AddEditorLogsToReport();
    void AddFeatureLogToReport();
    // One "logentry" child per line of the file, its value URL-escaped.
    static void AddLogFileLines(TiXmlElement& element, const CString& path);
    // The "logfile-info" document of the editor log files (slide-show,
    // movie, their previous ones; empty paths and missing files give no child).
    static std::string BuildEditorLogsDocument(const CString paths[4]);
    // The header of the run and BuildReport with the expanded title.
    void BuildReport(const CString& description, const CString& title);
    void WriteCrashReport(const char* message);
    void WriteCrashReport(const CString& message);

    void AskReport(bool useService, bool ask, const CString& description, const CString& title);
    // fileUris: files for the support service, in order.
    void AskReportCrashVideo(const std::vector<CString>& fileUris, bool stillCompletes);
    void ReportException(const peru::CException& error, bool fatal);
    void ReportError(const char* message, bool fatal);
    void OpenProblemGuideWindow();
    void ShowProblemGuide(int problemId, bool force);
    void ShowProblemGuideForFeedback();
    bool IsProblemGuideEnabled() const;
    void SetProblemGuideEnabled(bool enabled);
    int GetProblemIdForError(int kind, int errorCode, vlmx::IProperties* details);
    CString GetProblemGuideOpenedText();
    const CString& GetLastProblemsText() const { return m_lastProblemsText; }
    IProblemGuideWindow* GetProblemGuideWindow() const { return m_problemGuideWindow.get(); }

    // What later subsystems supply: the MP3 encoder's format list as XML
    // (no "mp3acm" section without it), the troubleshooting window and the
    // problem numbers of the engine feedback's last job.
    void SetMp3FormatListSource(std::function<std::u16string()> source) { m_mp3FormatList = std::move(source); }
    void SetProblemGuideWindowFactory(std::function<std::unique_ptr<IProblemGuideWindow>()> factory) {
        m_problemGuideWindowFactory = std::move(factory);
    }
    void SetFeedbackProblemSource(std::function<std::vector<int>()> source) { m_feedbackProblems = std::move(source); }
    // ---- end of reports

    // The settings in the registry in place of MFC's profile functions.
    const CAppSettings& GetSettings() const { return m_settings; }
    UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) override;
    LONGLONG GetProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG defaultValue) override;
    CString GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr) override;
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes) override;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) override;
    BOOL WriteProfileInt64(LPCWSTR section, LPCWSTR entry, LONGLONG value) override;
    BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) override;
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes) override;

    // ISettingsState. Before the GUI run there is no project, no image-file
    // job and no audio device.
    CString GetCurrentProjectTypeKey() const override;
    bool HasFeature(int feature) const override { return feature >= 0 && TestFeature(static_cast<unsigned>(feature)); }
    bool IsWritingToImageFile() const override { return false; }
    bool HasAudioDevice() const override { return m_audioDevicePresent; }

    // IProjectNameContext: the current start mode, -1 without a project.
    int GetProjectType() const override { return m_currentStartMode; }
    CString GetTargetMediumTypeName() const override;
    CString GetSourceMediumTypeName(int sourceDiscType) const override;
    int GetSelectedDiscTypeCategory() const override { return -1; }

    // Disc types with the engine's answers; null before the engine is bound.
    const CDiscTypes* GetDiscTypes() const { return m_discTypes.get(); }
    const CProjectNames& GetProjectNames() const { return m_projectNames; }
    // The language the GUI run chose; empty outside the run.
    peru::CLanguageID GetLanguageCode() const;

    // --- GUI run, idle processing and exit ---
    // Posts to the application thread; before the first idle moment the
    // message is queued and posted then, after those queued before it.
    // Messages 1809, 1811 and 1834 carry an engine object as lParam: a post
    // that fails releases it and is logged.
    virtual void PostAppMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnIdle(LONG count) override;
    BOOL IsIdleMessage(MSG* message) override;
    BOOL PreTranslateMessage(MSG* message) override;
    int ExitInstance() override;
    // "No audio device found in system.\nThis module is disabled."; 0.
    int ReportNoAudioDevice();
    bool IsAudioDevicePresent() const { return m_audioDevicePresent; }
    bool IsFolderAccessWarning() const { return m_folderAccessWarning; }
    bool IsVideoModeReplaced() const { return m_videoModeReplaced; }
    // Whether messages are still held back for the first idle moment.
    bool IsHoldingPostedMessages() const;
    // The keys of "IDR_MAINFRAME" (Ctrl+O open a project, Ctrl+N a new
    // project); the engine binding loads them.
    void LoadAcceleratorTable();
    HACCEL GetAcceleratorTable() const { return m_accelerators; }
    // The main dialog while the GUI run shows it, else null.
    CMainDlg* GetMainDlg() const { return m_mainDlg; }
    // The start-up's probe (step "check-audio-adapter"): sets
    // audioDevicePresent and videoModeReplaced, logs what it found, and
    // replaces a start mode that needs audio output by 1.
    void CheckAudioAdapter(peru::media::ISystem* media);

    // ---- Crash logs, module loading, file dialogs, theme and skin commands, drives
    // (CVexCDAAppCrash.cpp, CVexCDAAppModules.cpp, CVexCDAAppDialogs.cpp,
    // CVexCDAAppThemes.cpp, CVexCDAAppDrives.cpp)
    // Installs the crash handler before the engine is loaded (log folder of a
    // path manager for the program folder); nothing under a sanitizer build.
    void InstallCrashHandler();

    // Loads what a module kind needs; false when a host or the wx host
    // application failed, or when the feature of kind 1, 2 or 7 is off.
    bool LoadModules(int kind, bool showWaitWindow);
    // The makers of hosts, the wx host application and the graphics settings.
    vxcda::ModuleFactory& GetModuleFactory() { return m_moduleFactory; }
    // The module kind a start mode needs (-1: none).
    static int GetModuleForStartMode(int startMode);
    vxcda::IWxApp* GetLoadedWxApp() const { return m_wxApp.get(); }
    // The host registered under a start mode, null when none or failed.
    vxcda::IWxProjectManager* GetWxProjectManager(int startMode) const;
    bool HasWxProjectManagerEntry(int startMode) const { return m_wxProjectManagers.count(startMode) != 0; }
    vxcda::IMovieDiscGraphicsSettings* GetGraphicsSettings() const { return m_graphicsSettings.get(); }

    // File dialogs: filters and initial folders.
    vexcda::FileDialogHooks& GetFileDialogHooks() { return m_fileDialogHooks; }
    CString GetAudioFileFilter(bool withPlaylists, bool withSummaryEntries) const;
    CString GetAudioFileExtensions(bool withPlaylists) const;
    bool BrowseForBackupFile(CString& path, const CString& initialPath, const CString& title);
    CString GetInitialProjectDirectory();
    void SetInitialProjectDirectory(const CString& path);
    CString GetInitialDirectory(const CString& dialogKey, const CString& defaultPath);
    void SetInitialDirectory(const CString& dialogKey, const CString& path);
    CString GetDesktopDirectory() const;

    // Theme and skin commands (32847, 32849 to 32851) and message 1834.
    bool OnSkinsCommand();
    void OnAuthoringThemesCommand();
    void OnMovieEditorThemesCommand();
    void OnCoverEditorThemesCommand();
    void OnSkinSelectionRequest(vlmx::IString* skin);
    // The skin manager the GUI run makes (null without skins).
    vxcda::CSkinManager* GetSkinManager() const { return m_skinManager.get(); }
    // Keeps the manager; its messages go through ShowMessage.
    void SetSkinManager(std::unique_ptr<vxcda::CSkinManager> manager);
    vxcda::ThemeCommandHooks& GetThemeCommandHooks() { return m_themeHooks; }

    // Drives. The first enumeration asks the engine; later ones return 0.
    vexcda::DriveHooks& GetDriveHooks() { return m_driveHooks; }
    int EnumerateDrives(int* enumerationTime = nullptr, int32_t* driveCount = nullptr);
    bool AreDrivesEnumerated() const { return m_drivesEnumerated; }
    void ClearDrivesEnumerated() { m_drivesEnumerated = false; }
    const std::vector<int>& GetAvailableDiscTypeList() const { return m_availableDiscTypes; }
    void FillDriveComboBox(CComboBox& box, int kind);
    void ApplySelectedDrive();
    // The first reader whose root begins with the letter (one reference for
    // the caller), null when none.
    vlmx::IInterface* FindDriveByLetter(char16_t letter) const;
    void CheckIncompatibleVirtualDrives();
    void UpdateAutoplayHandlerActions();
    // ---- end of crash logs, modules, dialogs, themes, drives

protected:
    int ShowStartMessage(const std::u16string& text, UINT style) override { return ShowMessage(text, style); }

private:
    void ResolveToolhelpFunctions();
    void CreateDefaultDialogFont();
    PlaceholderValues GetPlaceholderValues(int discType) const;
    bool GetSettingsFlag(const char16_t* entry, int defaultValue) const;
    void ReleaseEngineObjects();

    bool m_testServer = false;
    peru::P<peru::IDynamicLibrary> m_engineLibrary;
    vexcda::CEngineEntryPoints m_engine;
    vlmx::IManager* m_engineManager = nullptr;
    vlmx::IFileAccess* m_fileAccess = nullptr;
    vlmx::IManagerServices* m_managerServices = nullptr;
    vlmx::IDiscImageCreatorFactory* m_globalCreatorFactory = nullptr;
    vlmx::IMultiFactory* m_multiFactory = nullptr;
    vlmx::ISessionedDiscImageWriter* m_imageWriter = nullptr;
    vexcda::CToolhelpFunctions m_toolhelp;
    CProblemReportDocument m_reportLog;
    // ---- Reports (see the public block)
    struct ReleaseService {
        void operator()(CReferenceCounted* service) const { service->Release(); }
    };
    enum class SupportAnswer { Report, Stop };
    SupportAnswer CheckSupportService();
    CProblemGuide& EnsureProblemGuide();
    // The temporary report file written anew; its path, empty when it could not be written.
    CString WriteTemporaryReportFile();
    // Adds the sections, builds, writes the temporary report and hands it
    // with the files to the support service.
    void SendWholeReport(const CString& description, const CString& title, const std::vector<CString>& fileUris);
    void ReportFatalError();
    void EndMainDialog(int result);
    std::unique_ptr<CLogFileManager, ReleaseService> m_logFileManager;
    std::unique_ptr<vxcda::CUsedFeatureLogger, ReleaseService> m_usedFeatureLogger;
    std::unique_ptr<CTempFileContainer, ReleaseService> m_tempFileContainer;
    std::unique_ptr<CCrvInetHelper> m_inetHelper;
    std::unique_ptr<CProblemGuide> m_problemGuide;
    std::unique_ptr<IProblemGuideWindow> m_problemGuideWindow;
    CString m_lastProblemsText;
    std::function<std::u16string()> m_mp3FormatList;
    std::function<std::unique_ptr<IProblemGuideWindow>()> m_problemGuideWindowFactory;
    std::function<std::vector<int>()> m_feedbackProblems;
    // ---- end of reports

    CAppSettings m_settings;
    HFONT m_dialogFont = nullptr;
    int m_currentStartMode = -1;
    std::unique_ptr<CDiscTypes> m_discTypes;
    CProjectNames m_projectNames;
    std::unique_ptr<CLanguageHelper> m_languageHelper;
    CPathManager* m_pathManager = nullptr;
    CTextPlaceholders m_placeholders;
    bool m_closing = false;

    // --- GUI run, idle processing and exit ---
    struct DeferredMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    bool PostNow(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateEngineManager();
    bool SetUpEngineManager();
    void CreateEngineObjects();
    void ShutDownEngineManager();
    // The engine objects and the device watch of the run (also when an
    // exception left it).
    void ReleaseGuiRunObjects();
    void ShutDownGuiRun();
    void RunMainDialog(CMainDlg& dialog);
    void StartServices();
    bool LoadSkins();
    void ReleaseServices();

    mutable std::mutex m_postingMutex; // guards m_holdPosting and m_deferredMessages
    bool m_holdPosting = true;
    std::deque<DeferredMessage> m_deferredMessages;
    HACCEL m_accelerators = nullptr;
    bool m_audioDevicePresent = false;
    bool m_folderAccessWarning = false;
    bool m_videoModeReplaced = false;
    CMainDlg* m_mainDlg = nullptr;
    vlmx::IOptions* m_projectOptions = nullptr;
    vlmx::IPopulateDirectory* m_populateDirectory = nullptr;
    vlmx::IInterface* m_searchDirectory = nullptr;
    vlmx::IInterface* m_engineObjectAfterSearch = nullptr;
    vlmx::IFeedback* m_feedback = nullptr;
    int m_feedbackFlags[2] = {0, 1};
    peru::P<vxcda::CDeviceChangeBroadcaster> m_deviceChanges;
    // ---- Crash logs, modules, dialogs, themes, drives (see the public block)
    void StartThemeProject(int which);
    bool LoadHost(std::shared_ptr<vxcda::IWxProjectManager>& member, int startMode,
                  const vxcda::ModuleFactory::HostMaker& maker, const char16_t* failureLine,
                  const CString& failureText, bool& waitShown);
    // The cover editor and image browser hosts fail without a message.
    bool LoadSilentHost(std::shared_ptr<vxcda::IWxProjectManager>& member, unsigned feature, int startMode,
                        const vxcda::ModuleFactory::HostMaker& maker, bool initialise);
    void DestroyWaitWindow(bool& waitShown);
    vxcda::ModuleFactory m_moduleFactory;
    bool m_wxAppCreated = false;
    std::shared_ptr<vxcda::IWxApp> m_wxApp;
    std::shared_ptr<vxcda::IMovieDiscGraphicsSettings> m_graphicsSettings;
    bool m_graphicsCheckRunning = false;
    std::shared_ptr<vxcda::IWxProjectManager> m_coverEditorHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_imageBrowserHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_mobileBackupHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_autoStartHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_authoringHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_carwizardHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_audiobookHost;
    std::shared_ptr<vxcda::IWxProjectManager> m_scratchProtectionHost;
    std::map<int, std::shared_ptr<vxcda::IWxProjectManager>> m_wxProjectManagers;
    std::unique_ptr<vxcda::CSkinManager> m_skinManager;
    bool m_drivesEnumerated = false;
    std::vector<int> m_availableDiscTypes;
    std::map<int, bool> m_drivePresets;
    vexcda::DriveHooks m_driveHooks;
    vexcda::FileDialogHooks m_fileDialogHooks;
    vxcda::ThemeCommandHooks m_themeHooks;
    // ---- end of crash logs, modules, dialogs, themes, drives
};
