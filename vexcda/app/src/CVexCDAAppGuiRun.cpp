// The GUI run: the program's services and managers made in a fixed order,
// the main dialog run modally, everything released again in a fixed order.
// Every step is a trace point of "src/vexcda/VexCDA": the start-up's steps
// carry 2000 + their number as line, the shut-down's 3000 + theirs.

#include <exception>
#include <string>

#include <signal.h>

#include <mfc/CWinApp.h>
#include <win32/gdiplus.h>
#include <win32/messageBox.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>
#include <win32/winuser.h>

#include "peru/CException.h"
#include "peru/gui/IAnimationManager.h"
#include "peru/gui/IImageManager.h"
#include "peru/gui/format/gif/CGIFImageLoader.h"
#include "peru/gui/format/jpg/CJPGLoader.h"
#include "peru/gui/format/mng/CMNGLoader.h"
#include "peru/gui/format/svg/CSvgLoader.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/media/ISystem.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "vexcda/app/CDeviceChangeBroadcaster.h"
#include "vexcda/app/CExceptionBase.h"
#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/app/CWxApp.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vexcda/controls/CPleaseWait.h"
#include "vexcda/mainwnd/CMainDlg.h"
#include "statistics/statistics.h"
#include "vexcda/services/CCrvInetHelper.h"
#include "vexcda/services/CLogFileManager.h"
#include "vexcda/services/CTempFileContainer.h"
#include "vexcda/services/CUsedFeatureLogger.h"
#include "vexcda/services/CheckControlledFolderAccess.h"
#include "vexcda/services/CreateEngineString.h"
#include "vexcda/skins/CSkinManager.h"
#include "vlmx/IFeedback.h"
#include "vlmx/IManager.h"
#include "vlmx/IOptions.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IString.h"

// After the Windows-layer headers: GLib defines TRUE and FALSE as macros.
#include <glib-unix.h>
#include <glib.h>

namespace {

constexpr const char16_t* kRunSource = u"src/vexcda/VexCDA";

void startStep(int step, const char16_t* text = u"") { vexcda::Trace(kRunSource, 2000 + step, text); }
void endStep(int step) { vexcda::Trace(kRunSource, 3000 + step, u""); }

// The program's extended text log in the log folder.
constexpr const char16_t* kTextLogName = u"olvera23.log";

// Takes the pointer by reference so the caller's member is cleared as well. A null pointer is
// ignored, so calling it twice on one member releases the object only once.
template <class Interface>
void releaseAndClear(Interface*& object) {
    if (!object) return;
    object->Release();
    object = nullptr;
}

// The main dialog as the application's host: features, the autosave
// settings and ticks, placeholders.
class CMainDlgHost : public IMainDlgHost {
public:
    // The host keeps only a reference to the application. In RunGui it is declared before the
    // dialog, so the dialog is destroyed first and never uses a host that is gone.
    explicit CMainDlgHost(CVexCDAApp& app) : m_app(app) {}
    bool HasFeature(int feature) const override { return m_app.HasFeature(feature); }
    bool IsAutoSaveEnabled() const override { return m_app.GetSettings().IsAutoSaveEnabled(); }
    int GetAutoSaveInterval() const override { return m_app.GetSettings().GetAutoSaveInterval(); }
    // The autosave of projects comes with the project files.
    void onHandleAutoSaveTimer(UINT_PTR) override {}
    // Like the other overrides, this forwards to the application. The dialog reads features,
    // autosave settings and string expansion through this host.
    CString ExpandString(const CString& text) const override { return m_app.ExpandString(text); }

private:
    CVexCDAApp& m_app;
};

// The desktop's request to end (SIGTERM at log-out or from a process
// manager) closes the main dialog as its close box does, so the shut-down
// runs in order.
gboolean closeMainWindowOnTerminate(gpointer) {
    // The main window may not exist yet or any more. In that case the signal is ignored.
    CWinApp* app = AfxGetApp();
    HWND window = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    // The close is posted rather than done here. The dialog then closes from its own message loop,
    // and the modal run returns through the normal shut-down.
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    // The source stays installed, so a repeated SIGTERM posts another close. RunMainDialog removes
    // the source when the modal run ends.
    return G_SOURCE_CONTINUE;
}

} // namespace

// Probes the default output device by opening and closing it with a trial format. The result goes
// to m_audioDevicePresent and into the report log. The inner try turns device errors into log
// lines. The outer try covers a report call that throws from inside those handlers.
void CVexCDAApp::CheckAudioAdapter(peru::media::ISystem* media) {
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("check-audio-adapter"));
    // Both flags are reset on every call, so a repeated check never keeps an older result.
    m_audioDevicePresent = false;
    m_videoModeReplaced = false;
    auto logException = [this](const std::exception& error) {
        // Framework exceptions give a title and a message for the log. Any other std::exception is
        // logged as unknown.
        if (auto* framework = dynamic_cast<const peru::CException*>(&error)) {
            const std::string title = static_cast<const char*>(peru::toUTF8String(framework->getTitle()).getData());
            const std::string message =
                static_cast<const char*>(peru::toUTF8String(framework->getMessage()).getData());
            m_reportLog.AddLog(("audio device error: type: " + title + " text: " + message).c_str());
            return;
        }
        m_reportLog.AddLog("audio device error: unknown exception");
    };
    try {
        try {
            // A null media system counts the same as a system without a default device.
            peru::P<peru::media::IAudioOutDevice> device = media ? media->getDefaultAudioOutDevice() : nullptr;
            m_audioDevicePresent = device != nullptr;
            std::string name;
            if (device) {
                name = static_cast<const char*>(peru::toUTF8String(device->getName()).getData());
                // If the device gives no format for these values, it is counted as absent. If open
                // or close throws, the catch below also counts it as absent.
                peru::P<peru::media::CAudioFormat> format = device->createFormat(44100, 2, 2);
                if (format) {
                    device->open(format);
                    device->close();
                } else {
                    m_reportLog.AddLog("audio device error: could not find suitable format");
                    m_audioDevicePresent = false;
                }
            }
            if (m_audioDevicePresent) {
                m_reportLog.AddLog(("audio device found : " + name).c_str());
            } else {
                m_reportLog.AddLog("no audio device found.");
                // The missing device goes both to the log and to the error list.
                m_reportLog.AddError("no audio device found.");
            }
        } catch (const std::exception& error) {
            logException(error);
            m_audioDevicePresent = false;
        } catch (...) {
            m_reportLog.AddLog("audio device error: unknown exception");
            m_audioDevicePresent = false;
        }
    } catch (...) {
        // The report itself failed: still no device.
        m_audioDevicePresent = false;
    }
    const int mode = m_startMode;
    // The fallback applies only to start modes 6, 7, 26 and 27. For example, start mode 26 with no
    // device becomes mode 1 with sub-mode 0, and m_videoModeReplaced records the swap.
    if (!m_audioDevicePresent && (mode == 6 || mode == 7 || mode == 26 || mode == 27)) {
        m_startMode = 1;
        m_subMode = 0;
        m_videoModeReplaced = true;
    }
    m_reportLog.EndProcess("check-audio-adapter");
}

// Prefers the extended entry point, which also gets the path manager's folder manager (null
// without a path manager). The plain entry point is used only when the extended one is missing. If
// neither exists, or the call fails or returns null, the result is false.
bool CVexCDAApp::CreateEngineManager() {
    void* answer = nullptr;
    auto createEx = m_engine.Get<VLMX_CreateManagerExFunction>("VLMX_CreateManagerEx");
    auto create = m_engine.Get<VLMX_CreateObjectFunction>("VLMX_CreateManager");
    bool made = false;
    if (createEx) {
        made = createEx(vlmx::IManager::kId, &answer, m_pathManager ? m_pathManager->GetFolderManager() : nullptr);
    } else if (create) {
        made = create(vlmx::IManager::kId, &answer);
    }
    if (!made || !answer) return false;
    auto* manager = static_cast<vlmx::IManager*>(answer);
    SetEngineManager(manager);
    // The factory's reference is dropped only after SetEngineManager has the manager. Releasing it
    // before that call could free the object.
    manager->Release();
    return true;
}

bool CVexCDAApp::SetUpEngineManager() {
    startStep(12);
    if (!CreateEngineManager()) return false;
    SetEngineStringManager(m_engineManager);
    startStep(13);
    // With no profile value the default is 0, so extended drive search stays off.
    m_engineManager->setExtendedDriveSearch(GetProfileIntW(u"General", u"ExtendedDriveSearch", 0) != 0);
    startStep(14);
    const CString caching = m_pathManager->GetFolder(CPathManager::FOLDER_CACHING, CPathManager::LOCATION_FOLDER);
    // An empty caching folder leaves the engine's own setting unchanged. The engine string is
    // released right after it is handed over.
    if (!caching.IsEmpty()) {
        if (vlmx::IString* folder = CreateEngineString(caching)) {
            m_engineManager->setCachingFolder(folder);
            folder->Release();
        }
    }
    startStep(15);
    return SetUpEngine();
}

// Each object is released before it is made again, so a repeated call never leaks one. If an entry
// point is missing, its member stays null.
void CVexCDAApp::CreateEngineObjects() {
    releaseAndClear(m_projectOptions);
    void* options = nullptr;
    auto createOptions = m_engine.Get<VLMX_CreateObjectFunction>("VLMX_Project_CreateOptions");
    if (createOptions && createOptions(vlmx::IOptions::kId, &options) && options) {
        m_projectOptions = static_cast<vlmx::IOptions*>(options);
        m_projectOptions->SetOption(9, 0);
    }
    releaseAndClear(m_populateDirectory);
    if (auto create = m_engine.Get<VLMX_CreatePopulateDirectoryFunction>("VLMX_CreatePopulateDirectory"))
        m_populateDirectory = create(m_engineManager);
    releaseAndClear(m_searchDirectory);
    if (auto create = m_engine.Get<VLMX_CreateSearchDirectoryFunction>("VLMX_CreateSearchDirectory"))
        m_searchDirectory = create(m_engineManager);
    // This object is only cleared here; it is not created here.
    releaseAndClear(m_engineObjectAfterSearch);
}

void CVexCDAApp::RunGui() {
    // The message loops of the run (the main dialog's, a message box's)
    // leave their last message as MFC's current message, whose wParam
    // ExitInstance answers: the run ends the program with 0 on every path.
    struct ClearCurrentMessage {
        // MSG{} leaves wParam at 0, so ExitInstance ends the program with 0 after a normal end, an
        // early return or an exception.
        ~ClearCurrentMessage() { *AfxGetCurrentMessage() = MSG{}; }
    } clearCurrentMessage;
    // The module loader makes the wx host application on demand.
    if (!GetModuleFactory().createWxApp) {
        // A factory set earlier is kept; this one is installed only when none exists.
        GetModuleFactory().createWxApp = [](HWND mainWindow, const std::u16string& name, const std::u16string& vendor) {
            return std::shared_ptr<vxcda::IWxApp>(std::make_shared<vxcda::CWxApp>(mainWindow, name, vendor, false));
        };
    }
    // 1.
    startStep(1);
    // The start tick is used at step 36 to measure initialisation time.
    const DWORD startTick = GetTickCount();
    // 2. The framework's image loaders; the MNG loader also reads animations.
    startStep(2);
    // The MNG loader is held in a local so it can be taken off the animation manager on each of
    // the three returns below.
    peru::P<peru::gui::format::mng::CMNGLoader> mngLoader =
        peru::createObject<peru::gui::format::mng::CMNGLoader>(__FILE__, __LINE__);
    {
        const peru::P<peru::gui::IImageManager>& images = peru::gui::getImageManager();
        images->registerLoader(mngLoader.get());
        images->registerLoader(peru::createObject<peru::gui::format::jpg::CJPGLoader>(__FILE__, __LINE__).get());
        images->registerLoader(peru::createObject<peru::gui::format::gif::CGIFImageLoader>(__FILE__, __LINE__).get());
        images->registerLoader(peru::createObject<peru::gui::format::svg::CSvgLoader>(__FILE__, __LINE__).get());
        peru::gui::getAnimationManager()->registerLoader(mngLoader.get());
    }
    // 4.
    startStep(4);
    m_reportLog.Reset();
    // 7.
    startStep(7);
    WNDCLASSW focusClass{};
    focusClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    focusClass.lpfnWndProc = DefWindowProcW;
    focusClass.hInstance = AfxGetInstanceHandle();
    focusClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    focusClass.lpszClassName = u"olvera.focuswindow";
    AfxRegisterClass(&focusClass);
    // 8, 9.
    startStep(8);
    m_pMainWnd = nullptr;
    startStep(9);
    m_currentStartMode = -1;
    // 10. The profile functions address the product key's sections directly.
    startStep(10);
    // SetRegistryKey is called only after m_pszRegistryKey is freed and nulled. SetRegistryKey
    // also sets the profile name, which is why the profile name is replaced after it.
    std::free(const_cast<LPWSTR>(m_pszRegistryKey));
    m_pszRegistryKey = nullptr;
    SetRegistryKey(u"Corvane\\Corvane Olvera 23");
    std::free(const_cast<LPWSTR>(m_pszProfileName));
    m_pszProfileName = AfxStrDup(u"");
    std::free(const_cast<LPWSTR>(m_pszAppName));
    m_pszAppName = AfxStrDup(m_productDisplayName.c_str());
    // 11.
    startStep(11);
    // A path manager left from an earlier run is released first. ReadFolders must run before any
    // GetFolder below.
    if (m_pathManager) m_pathManager->Release();
    m_pathManager = new CPathManager(CString(GetProgramFolder()));
    m_pathManager->ReadFolders();
    // 12 to 15.
    if (!SetUpEngineManager()) {
        ShowMessageBox(LocalizeText("CVexCDAApp.FailedToCreateVLMXMan", CString(u"Could not create VLMX Manager")).str(),
                       u"", MB_OK);
        SetEngineStringManager(nullptr);
        ReleaseEngineObjects();
        peru::gui::getAnimationManager()->unregisterLoader(mngLoader.get());
        return;
    }
    // 16.
    startStep(16);
    // Clears the earlier drive result so that step 23's enumeration starts afresh.
    ClearDrivesEnumerated();
    CreateEngineObjects();
    // 17. The feedback object comes with the burn workflow; until then the
    // manager reports to none.
    startStep(17);
    m_feedbackFlags[0] = 0;
    // The first flag is always 0. The second is true unless the profile sets FilterDebugLevel2 to
    // 0. With no profile value it defaults to 1, so the flag is on.
    m_feedbackFlags[1] = GetProfileIntW(u"Debug", u"FilterDebugLevel2", 1) != 0;
    m_engineManager->setFeedback(m_feedback, reinterpret_cast<const vlmx::FeedbackFlags*>(m_feedbackFlags));
    // 18.
    startStep(18);
    // The language helper gets the language folder, the application's feature test and the trace
    // switch. Init runs before StartServices.
    m_languageHelper = std::make_unique<CLanguageHelper>(
        m_pathManager->GetFolder(CPathManager::FOLDER_LANGUAGE, CPathManager::LOCATION_FOLDER),
        [this](int feature) { return HasFeature(feature); }, vexcda::IsTraceEnabled());
    m_languageHelper->Init();
    StartServices();
    // 19.
    startStep(19);
    if (HasFeature(14)) stats_init("Corvane Olvera 23", true, nullptr, nullptr);
    // 20.
    startStep(20);
    // On failure this undoes the services that StartServices made and the animation loader, then
    // ends the run.
    if (!LoadSkins()) {
        // The run ends here: it lets go of what it made so far.
        if (m_inetHelper) m_inetHelper->Shutdown();
        m_inetHelper.reset();
        ReleaseServices();
        peru::gui::getAnimationManager()->unregisterLoader(mngLoader.get());
        return;
    }
    // 21, 22.
    startStep(21);
    // When no global media system exists, a null pointer is passed, and CheckAudioAdapter treats
    // that as no device.
    CheckAudioAdapter(peru::getGlobalObject<peru::media::ISystem>().get());
    // 23.
    startStep(23);
    int enumerationTime = 0;
    int32_t driveCount = 0;
    int enumerationResult = 0;
    {
        // The wait window lives only in this block, so it closes as soon as enumeration returns.
        // The time, count and result are passed to the dialog at step 34.
        CPleaseWait wait(LocalizeText("CVexCDAApp.StartingUp", CString(u"Starting...")), 500, 0, -1, 1);
        enumerationResult = EnumerateDrives(&enumerationTime, &driveCount);
    }
    // 24.
    startStep(24);
    // Each process element is opened and closed at once, so the report keeps the same structure
    // even though these steps do no work here.
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("init-modules"));
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("init-moviedisc-manager"));
    m_reportLog.EndProcess("init-moviedisc-manager");
    m_reportLog.EndProcess("init-modules");
    // 26.
    startStep(26);
    // The token is kept so that GdiplusShutdown can end this session after the shut-down.
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    // 27.
    startStep(27);
    CMainDlgHost host(*this);
    auto mainDlg = std::make_unique<CMainDlg>(host, nullptr);
    // 28 to 33.
    startStep(28);
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("init-plugins"));
    {
        CPleaseWait wait(LocalizeText("CVexCDAApp.LoadingPlugins", CString(u"Please wait...\n\nLoading Plugins...")),
                         100, 0, -1, 1);
        // 29.
        startStep(29);
        // The temp file container is created first. Its recorded files are processed before the
        // caching folder is set as its folder.
        SetTempFileContainer(new CTempFileContainer());
        GetTempFileContainer()->ProcessRecordedFiles();
        GetTempFileContainer()->SetFolder(
            m_pathManager->GetFolder(CPathManager::FOLDER_CACHING, CPathManager::LOCATION_FOLDER));
        startStep(33);
        m_reportLog.EndProcess("init-plugins");
    }
    // 34.
    startStep(34);
    mainDlg->SetIcons(m_largeIcon, m_smallIcon);
    mainDlg->SetDriveEnumeration(enumerationTime, enumerationResult, driveCount);
    // Both pointers point to the dialog before the modal run starts.
    m_pMainWnd = mainDlg.get();
    m_mainDlg = mainDlg.get();
    // Also when an exception leaves the run: no pointer outlives the dialog.
    struct ForgetMainDialog {
        CVexCDAApp& app;
        // Declared after mainDlg, so it is destroyed first and clears the pointers before the
        // dialog is deleted. m_pMainWnd is cleared only if it still points to this dialog.
        ~ForgetMainDialog() {
            if (app.m_pMainWnd == app.m_mainDlg) app.m_pMainWnd = nullptr;
            app.m_mainDlg = nullptr;
        }
    } forgetMainDialog{*this};
    // 36.
    startStep(36);
    // Unsigned subtraction stays correct across one tick wrap. For example, a start of 4294967000
    // and a current tick of 704 give 1000.
    const DWORD initialisation = GetTickCount() - startTick;
    m_reportLog.AddLogValue(u"initialisation-times",
                            CString(peru::utf8ToWstring("initialization time: " + std::to_string(initialisation) +
                                                        " / enumeration time: " +
                                                        std::to_string(mainDlg->GetDriveEnumerationTime()))));
    // 37.
    startStep(37);
    // The device-change broadcaster starts just before the modal run and is stopped in
    // ReleaseGuiRunObjects.
    m_deviceChanges = peru::createObject<vxcda::CDeviceChangeBroadcaster>(__FILE__, __LINE__);
    m_deviceChanges->start();
    RunMainDialog(*mainDlg);

    // This runs only when the modal run returns normally. An exception from RunMainDialog passes
    // by it.
    ShutDownGuiRun();
    // 24, 25 of the shut-down.
    endStep(24);
    // GDI+ is shut down only after the shut-down steps have closed the pages and released the GUI
    // objects.
    Gdiplus::GdiplusShutdown(gdiplusToken);
    endStep(25);
    peru::gui::getAnimationManager()->unregisterLoader(mngLoader.get());
}

void CVexCDAApp::RunMainDialog(CMainDlg& dialog) {
    // The SIGTERM handler is installed only for the modal run. RemoveSource takes it off again on
    // return or on an exception; an id of 0 is not removed.
    const guint terminateSource = g_unix_signal_add(SIGTERM, closeMainWindowOnTerminate, nullptr);
    struct RemoveSource {
        guint id;
        ~RemoveSource() {
            if (id) g_source_remove(id);
        }
    } removeSource{terminateSource};
    auto report = [this](const std::string& text) {
        try {
            WriteCrashReport(text.c_str());
        } catch (...) {
            // A failing report must not hide the exception that caused it.
        }
    };
    // Every exception is reported and then rethrown, so the caller still sees it. The
    // peru::CException clause comes before std::exception, because CheckAudioAdapter shows that
    // such an exception can be reached as a std::exception; otherwise it would be labelled
    // "stdexception::".
    try {
        dialog.DoModal();
    } catch (const peru::CException& error) {
        report(std::string("peru::") + error.what());
        throw;
    } catch (const CExceptionBase& error) {
        report(std::string("ExeptionBase::") + error.what());
        throw;
    } catch (const std::exception& error) {
        report(std::string("stdexception::") + error.what());
        throw;
    } catch (...) {
        report("unknown exceptiontype::");
        throw;
    }
}

// Creates the log file manager, the used-feature logger and the internet helper. It then attaches
// the text log and checks controlled folder access. m_pathManager must already have read its
// folders.
void CVexCDAApp::StartServices() {
    const CString logFolder = m_pathManager->GetFolder(CPathManager::FOLDER_LOG, CPathManager::LOCATION_FOLDER);
    SetLogFileManager(new CLogFileManager(logFolder));
    SetUsedFeatureLogger(new vxcda::CUsedFeatureLogger());
    SetInetHelper(std::make_unique<CCrvInetHelper>());
    const peru::CLanguageID language = GetLanguageCode();
    const char16_t* code = language.getShortLanguageCode();
    // If the language has no short code, the helper is set up with "en".
    m_inetHelper->init(CString(m_productDisplayName), CString(m_displayVersion), CString(code ? code : u"en"), logFolder);
    if (!logFolder.IsEmpty()) {
        // A separator is added only when the folder lacks one. For example, "/var/log" becomes
        // "/var/log/" followed by kTextLogName.
        const bool separated = logFolder.str().back() == u'/';
        m_reportLog.AttachTextLog(logFolder + (separated ? u"" : u"/") + kTextLogName);
    }

    m_reportLog.PushElement(m_reportLog.MakeProcessElement("controlled-folder-access"));
    m_folderAccessWarning = false;
    try {
        const int access = CheckControlledFolderAccess(&m_reportLog);
        // Only results 2 and 3 set the warning. A check that throws also sets it.
        m_folderAccessWarning = access == 2 || access == 3;
    } catch (...) {
        m_folderAccessWarning = true;
    }
    m_reportLog.EndProcess("controlled-folder-access");
}

bool CVexCDAApp::LoadSkins() {
    m_reportLog.PushElement(m_reportLog.MakeProcessElement("init-skins"));
    // The old skin manager is dropped first. The new one is installed only if loading succeeds, so
    // a failure leaves no skin manager.
    SetSkinManager(nullptr);
    auto skins = std::make_unique<vxcda::CSkinManager>(peru::wstringToUtf8(
        m_pathManager->GetFolder(CPathManager::FOLDER_SKINS, CPathManager::LOCATION_DATA_FOLDER).str()));
    try {
        skins->LoadSkins();
    } catch (const CSkinManagerException& error) {
        m_reportLog.AddException(error, error.GetKind().c_str());
        skins.reset();
        // The skin load error is also shown to the user, and false ends the run in RunGui.
        ShowMessage(LocalizeText("CSkinManager.NoSkinError", CString(u"No Skins found. Please reinstall the program."))
                        .str(),
                    MB_ICONINFORMATION);
        m_reportLog.EndProcess("init-skins");
        return false;
    }
    SetSkinManager(std::move(skins));
    m_reportLog.EndProcess("init-skins");
    return true;
}

// Releases the temp file container, the used-feature logger and the log file manager, in reverse
// order of creation. The internet helper is not released here; both callers shut it down
// themselves.
void CVexCDAApp::ReleaseServices() {
    SetTempFileContainer(nullptr);
    SetUsedFeatureLogger(nullptr);
    SetLogFileManager(nullptr);
}

void CVexCDAApp::ShutDownGuiRun() {
    // 3.
    endStep(3);
    if (m_inetHelper) m_inetHelper->Shutdown();
    m_inetHelper.reset();
    // 4.
    endStep(4);
    // The dialog timer is stopped before any page is closed.
    if (m_mainDlg) m_mainDlg->StopTimer();
    // 5. The window goes first: it shows the guide.
    endStep(5);
    // The guide window is dropped before the guide it shows.
    m_problemGuideWindow.reset();
    m_problemGuide.reset();
    // 8.
    endStep(8);
    // Pages are closed only while the dialog is still the main window and still known.
    if (m_pMainWnd && m_mainDlg) m_mainDlg->CloseAllPages();
    // 15.
    endStep(15);
    m_languageHelper.reset();
    // 16.
    endStep(16);
    m_pMainWnd = nullptr;
    // 17.
    endStep(17);
    // The GUI run's engine objects and the device broadcaster are released before the engine
    // manager shuts down.
    ReleaseGuiRunObjects();
    // 18.
    endStep(18);
    ShutDownEngineManager();
    // 19.
    endStep(19);
    // The profile name was allocated with AfxStrDup during start-up and is freed here.
    std::free(const_cast<LPWSTR>(m_pszProfileName));
    m_pszProfileName = nullptr;
    // 20.
    endStep(20);
    SetSkinManager(nullptr);
    // The path manager is released after the skin manager, which was built from one of its
    // folders.
    if (m_pathManager) m_pathManager->Release();
    m_pathManager = nullptr;
    m_wxApp.reset();
    // 22.
    endStep(22);
    ReleaseServices();
    // 23. The framework's global services stay until the process ends:
    // the starter still uses them after the run.
    endStep(23);
}

void CVexCDAApp::ReleaseGuiRunObjects() {
    // The broadcaster is stopped before the member drops it. Assigning null on its own would leave
    // it running until its last reference goes.
    if (m_deviceChanges) m_deviceChanges->stop();
    m_deviceChanges = nullptr;
    releaseAndClear(m_projectOptions);
    releaseAndClear(m_engineObjectAfterSearch);
    releaseAndClear(m_populateDirectory);
    releaseAndClear(m_searchDirectory);
}

// Does nothing without an engine manager. Otherwise it shuts the manager down, releases the
// feedback object, sets the manager's feedback to null and closes the manager. Only after that are
// the engine string manager and the engine objects released.
void CVexCDAApp::ShutDownEngineManager() {
    if (!m_engineManager) return;
    m_engineManager->shutDown();
    releaseAndClear(m_feedback);
    m_engineManager->setFeedback(nullptr, reinterpret_cast<const vlmx::FeedbackFlags*>(m_feedbackFlags));
    m_engineManager->close();
    SetEngineStringManager(nullptr);
    ReleaseEngineObjects();
}
