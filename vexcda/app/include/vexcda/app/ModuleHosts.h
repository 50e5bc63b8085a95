#pragma once
// What module loading needs of the wx modules' hosts, the wx host
// application, the movie-disc graphics settings and the wait window. The
// hosts belong to the module-host subsystem and the wx host application to
// the program services; until they exist the factory makes none, and tests
// give doubles.

#include <functional>
#include <memory>
#include <string>

#include <win32/types.h>

namespace vxcda {

// A wx module's host as the application uses it.
class IWxProjectManager {
public:
    virtual ~IWxProjectManager() = default;
    virtual void Initialize(HWND parent) = 0;
    // The module's own theme handling; true when the module is to be shown.
    // The authoring host has two (authoring, movie editor), the cover editor one.
    virtual bool ShowThemes(int which) {
        (void)which;
        return false;
    }
};

// The wx host application (held by reference, released when replaced).
class IWxApp {
public:
    virtual ~IWxApp() = default;
    // The toolkit's idle processing, run from the application's idle time.
    virtual void OnIdle() {}
};

// The movie-disc graphics settings.
class IMovieDiscGraphicsSettings {
public:
    virtual ~IMovieDiscGraphicsSettings() = default;
    virtual void Initialize() = 0;
    virtual void SetWindow(HWND window) = 0;
};

// Module kinds of LoadModules.
enum ModuleKind : int {
    MODULE_WX_APP = 0,
    MODULE_COVER_EDITOR = 1,
    MODULE_AUTOSTART_EDITOR = 2,
    MODULE_GRAPHICS_SETTINGS = 4,
    MODULE_AUTHORING = 5,
    MODULE_IMAGE_HANDLERS = 6,
    MODULE_IMAGE_BROWSER = 7,
    MODULE_MOBILE_BACKUP = 8,
    MODULE_CARWIZARD = 9,
    MODULE_SCRATCH_PROTECTION = 10,
    MODULE_AUDIOBOOK = 11,
};

// The makers module loading calls; an empty one makes nothing (a host that
// cannot be made counts as failed). Each may throw.
struct ModuleFactory {
    using HostMaker = std::function<std::shared_ptr<IWxProjectManager>()>;
    std::function<std::shared_ptr<IWxApp>(HWND mainWindow, const std::u16string& appName, const std::u16string& vendor)>
        createWxApp;
    // Hands the wx host application to the graphics components (help and
    // dialog provider) and sets the graphics skin image folder.
    std::function<void(IWxApp* wxApp)> connectGraphics;
    std::function<void(const std::u16string& imageFolder)> setGraphicsImageFolder;
    std::function<std::shared_ptr<IMovieDiscGraphicsSettings>()> createGraphicsSettings;
    // The graphics hardware check; its argument is true without a wait window.
    std::function<bool(bool quiet)> checkGraphics;
    std::function<void()> initImageHandlers;
    HostMaker createCoverEditor;
    HostMaker createImageBrowser;
    HostMaker createMobileBackup;
    HostMaker createAutoStartEditor;
    std::function<std::shared_ptr<IWxProjectManager>(IMovieDiscGraphicsSettings* settings)> createAuthoring;
    HostMaker createCarwizard;
    HostMaker createAudiobook;
    HostMaker createScratchProtection;
    // The wait window: shown with a text, then destroyed.
    std::function<void(const std::u16string& text)> showWaitWindow;
    std::function<void()> destroyWaitWindow;
};

// What the theme commands start: a task from a menu command (start mode,
// sub-mode, start parameter) and a menu command.
struct ThemeCommandHooks {
    std::function<void(int startMode, int subMode, int startParameter)> startProjectFromCommand;
    std::function<void(int command)> runCommand;
};

} // namespace vxcda
