// Module loading: the wx host application, the movie-disc graphics settings
// and the hosts of the wx modules, made on demand through the module factory.

#include <mfc/CWnd.h>
#include <win32/messageBox.h>

#include "peru/CException.h"
#include "peru/utfConversion.h"
#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/LocalizeText.h"

using namespace vxcda;

namespace {

// Creates the application's plug-in hosts on demand through the callbacks in m_moduleFactory and
// records each made host both in its own member and in m_wxProjectManagers under its start mode,
// where GetWxProjectManager looks it up. LoadModules works out which requested hosts are still
// missing, may show a wait window, creates the wx host application once, then the graphics
// settings, then the hosts through LoadSilentHost or LoadHost. waitShown is passed by reference so
// the first failing step closes the wait window before its error box. A failed step makes the
// result false but does not stop later steps.
constexpr const char16_t* kSource = u"src/vexcda/VexCDA";

// Pairs a start mode with the module kind that serves it; the table is scanned in order and the
// first match wins.
struct StartModeKind {
    int startMode;
    int kind;
};
constexpr StartModeKind kModuleOfStartMode[] = {{20, MODULE_COVER_EDITOR},  {25, MODULE_AUTOSTART_EDITOR},
                                                {26, MODULE_AUTHORING},     {30, MODULE_IMAGE_BROWSER},
                                                {33, MODULE_MOBILE_BACKUP}, {35, MODULE_CARWIZARD},
                                                {36, MODULE_SCRATCH_PROTECTION}, {37, MODULE_AUDIOBOOK}};

} // namespace

// Scans kModuleOfStartMode: 30 gives MODULE_IMAGE_BROWSER, while a mode not in the table, such as
// 21, gives -1.
int CVexCDAApp::GetModuleForStartMode(int startMode) {
    for (const StartModeKind& entry : kModuleOfStartMode) {
        if (entry.startMode == startMode) return entry.kind;
    }
    return -1;
}

// Looks up without creating; null both for a mode never loaded and for one whose load stored a
// null host.
IWxProjectManager* CVexCDAApp::GetWxProjectManager(int startMode) const {
    const auto found = m_wxProjectManagers.find(startMode);
    return found == m_wxProjectManagers.end() ? nullptr : found->second.get();
}

// Closes the wait window at most once per load: the flag is cleared first, so later failures and
// the final call in LoadModules do nothing.
void CVexCDAApp::DestroyWaitWindow(bool& waitShown) {
    if (!waitShown) return;
    waitShown = false;
    if (m_moduleFactory.destroyWaitWindow) m_moduleFactory.destroyWaitWindow();
}

// A peru::CException supplies its own message as the second line of the error box; any other
// exception, including the one thrown when the maker is empty or returns null, uses failureLine.
// On failure the member is cleared and the wait window closed before the box appears.
bool CVexCDAApp::LoadHost(std::shared_ptr<IWxProjectManager>& member, int startMode,
                          const ModuleFactory::HostMaker& maker, const char16_t* failureLine,
                          const CString& failureText, bool& waitShown) {
    bool loaded = true;
    std::u16string second;
    try {
        member = maker ? maker() : nullptr;
        if (!member) throw std::runtime_error("no host");
        member->Initialize(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
    } catch (const peru::CException& error) {
        second = peru::utf8ToWstring(error.what());
        loaded = false;
    } catch (...) {
        second = failureLine;
        loaded = false;
    }
    if (!loaded) {
        member.reset();
        DestroyWaitWindow(waitShown);
        ShowMessageBox(failureText.str() + u"\n" + second, u"", MB_ICONERROR);
    }
    // Stored even when null, so the start mode maps to no host and the next LoadModules call sees
    // the host as missing and tries again.
    m_wxProjectManagers[startMode] = member;
    return loaded;
}

// Fails silently: without the feature it returns false and leaves member and map untouched;
// otherwise any exception just clears the member, with no message box or wait window handling.
bool CVexCDAApp::LoadSilentHost(std::shared_ptr<IWxProjectManager>& member, unsigned feature, int startMode,
                                const ModuleFactory::HostMaker& maker, bool initialise) {
    if (!HasFeature(feature)) return false;
    try {
        member = maker ? maker() : nullptr;
        if (member && initialise) member->Initialize(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
    } catch (...) {
        member.reset();
    }
    m_wxProjectManagers[startMode] = member;
    return member != nullptr;
}

bool CVexCDAApp::LoadModules(int kind, bool showWaitWindow) {
    const CString failureText = LocalizeText(
        "CVexCDAApp.WrongInstallation", CString(u"The program was not installed correctly, please reinstall it."));
    HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    // Scratch protection is made once, without a wait window or the wx host application, and the
    // call returns true even when creation failed; the host, possibly null, is filed under start
    // mode 36.
    if (kind == MODULE_SCRATCH_PROTECTION) {
        if (!m_scratchProtectionHost) {
            try {
                if (m_moduleFactory.createScratchProtection) m_scratchProtectionHost = m_moduleFactory.createScratchProtection();
            } catch (...) {
                m_scratchProtectionHost.reset();
            }
            m_wxProjectManagers[36] = m_scratchProtectionHost;
        }
        return true;
    }
    if (kind == MODULE_IMAGE_HANDLERS) {
        if (m_moduleFactory.initImageHandlers) m_moduleFactory.initImageHandlers();
        return true;
    }

    // Each need flag holds only for the requested kind while its host is absent; mobile backup,
    // carwizard, audiobook and authoring also need their feature here.
    const bool authoringAllowed = HasFeature(7u) || HasFeature(8u);
    const bool needCoverEditor = kind == MODULE_COVER_EDITOR && !m_coverEditorHost;
    const bool needImageBrowser = kind == MODULE_IMAGE_BROWSER && !m_imageBrowserHost;
    const bool needAutoStart = kind == MODULE_AUTOSTART_EDITOR && !m_autoStartHost;
    const bool needMobileBackup = kind == MODULE_MOBILE_BACKUP && HasFeature(5u) && !m_mobileBackupHost;
    const bool needCarwizard = kind == MODULE_CARWIZARD && HasFeature(50u) && !m_carwizardHost;
    const bool needAudiobook = kind == MODULE_AUDIOBOOK && HasFeature(86u) && !m_audiobookHost;
    const bool needAuthoring = kind == MODULE_AUTHORING && authoringAllowed && !m_authoringHost;
    // Graphics settings are needed for an explicit request and before authoring, which receives
    // them.
    const bool needGraphics = !m_graphicsSettings && (needAuthoring || kind == MODULE_GRAPHICS_SETTINGS);
    const bool anyMissing = needCoverEditor || needImageBrowser || needAutoStart || needMobileBackup ||
                            needCarwizard || needAudiobook || needAuthoring || needGraphics;
    // Returns early only when nothing is missing and the wx host application exists; without it
    // the call goes on even if every host is present.
    if (!anyMissing && m_wxApp) return true;

    bool waitShown = false;
    if (showWaitWindow && m_moduleFactory.showWaitWindow) {
        m_moduleFactory.showWaitWindow(
            LocalizeText("CVexCDAApp.LoadingModules", CString(u"Please wait...\n\nLoading Modules...")).str());
        waitShown = true;
    }
    bool result = true;

    // The flag is set before the attempt and cleared on failure, so a failed creation is retried
    // by the next call and a successful one is never repeated.
    if (!m_wxAppCreated) {
        m_wxAppCreated = true;
        try {
            std::shared_ptr<IWxApp> made =
                m_moduleFactory.createWxApp ? m_moduleFactory.createWxApp(mainWindow, m_productDisplayName, u"Corvane")
                                            : nullptr;
            if (!made) throw std::runtime_error("no wx host application");
            m_wxApp = std::move(made);
            if (m_moduleFactory.connectGraphics) m_moduleFactory.connectGraphics(m_wxApp.get());
        } catch (...) {
            m_wxAppCreated = false;
            DestroyWaitWindow(waitShown);
            m_wxApp.reset();
            result = false;
            ShowMessageBox(failureText.str() + u"\nCan not load graphics plugin.", u"", MB_ICONERROR);
        }
    }
    if (m_moduleFactory.setGraphicsImageFolder) m_moduleFactory.setGraphicsImageFolder(GetFolderPath(6, 4));

    if (needGraphics) {
        try {
            std::shared_ptr<IMovieDiscGraphicsSettings> settings =
                m_moduleFactory.createGraphicsSettings ? m_moduleFactory.createGraphicsSettings() : nullptr;
            if (!settings) throw std::runtime_error("no graphics settings");
            settings->Initialize();
            settings->SetWindow(mainWindow);
            m_graphicsSettings = std::move(settings);
            // The adapter check gets true when no wait window was requested; a missing check
            // callback counts as failed, yet the settings stay loaded.
            if (!m_graphicsCheckRunning) {
                m_graphicsCheckRunning = true;
                m_reportLog.PushElement(m_reportLog.MakeProcessElement("check-graphics-adapter"));
                const bool passed = m_moduleFactory.checkGraphics && m_moduleFactory.checkGraphics(!showWaitWindow);
                m_reportLog.EndProcess("check-graphics-adapter");
                m_graphicsCheckRunning = false;
                result = result && passed;
            }
        } catch (...) {
            // Any exception from creation, Initialize, SetWindow or the check discards the
            // settings and clears the running flag.
            m_graphicsCheckRunning = false;
            m_graphicsSettings.reset();
            result = false;
            DestroyWaitWindow(waitShown);
            ShowMessageBox(failureText.str() + u"\nCan not load moviedisc graphics plugin.", u"", MB_ICONERROR);
        }
    }

    vexcda::Trace(kSource, __LINE__, u"");
    if (needCoverEditor && !LoadSilentHost(m_coverEditorHost, 4, 20, m_moduleFactory.createCoverEditor, false))
        result = false;
    vexcda::Trace(kSource, __LINE__, u"");
    if (needImageBrowser && !LoadSilentHost(m_imageBrowserHost, 17, 30, m_moduleFactory.createImageBrowser, true))
        result = false;
    vexcda::Trace(kSource, __LINE__, u"");
    if (needMobileBackup && !LoadHost(m_mobileBackupHost, 33, m_moduleFactory.createMobileBackup,
                                      u"Can not load Backupmanager for mobile devices plugin", failureText, waitShown))
        result = false;
    vexcda::Trace(kSource, __LINE__, u"");
    // Without feature 21 the auto-start editor fails quietly, with no message box.
    if (needAutoStart) {
        if (!HasFeature(21u)) {
            result = false;
        } else if (!LoadHost(m_autoStartHost, 25, m_moduleFactory.createAutoStartEditor,
                             u"Can not load autoruneditor plugin", failureText, waitShown)) {
            result = false;
        }
    }
    vexcda::Trace(kSource, __LINE__, u"");
    if (needAuthoring) {
        // Authoring gets the settings pointer, null if they could not be made. The lambda holds
        // the callback by reference, which stays valid because LoadHost calls it before this block
        // ends; with no callback the maker stays empty and LoadHost reports the failure.
        IMovieDiscGraphicsSettings* settings = m_graphicsSettings.get();
        const auto& create = m_moduleFactory.createAuthoring;
        ModuleFactory::HostMaker maker;
        if (create) maker = [&create, settings] { return create(settings); };
        if (!LoadHost(m_authoringHost, 26, maker, u"Can not load authoring plugin", failureText, waitShown))
            result = false;
    }
    vexcda::Trace(kSource, __LINE__, u"");
    if (needCarwizard && !LoadHost(m_carwizardHost, 35, m_moduleFactory.createCarwizard,
                                   u"Can not load carwizard plugin", failureText, waitShown))
        result = false;
    vexcda::Trace(kSource, __LINE__, u"");
    if (needAudiobook && !LoadHost(m_audiobookHost, 37, m_moduleFactory.createAudiobook,
                                   u"Can not load audiobook plugin", failureText, waitShown))
        result = false;
    DestroyWaitWindow(waitShown);
    return result;
}
