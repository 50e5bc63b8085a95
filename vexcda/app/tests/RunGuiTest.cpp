// The GUI run without a display: the whole start-up, the modal main dialog
// closed at its first idle moment and the shut-down; the engine manager
// failing; the audio probe and its start-mode fallback with doubles.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <win32/messageBox.h>

#include "runGuiTestSupport.h"
#include "appTestSupport.h"
#include "peru/CException.h"
#include "vexcda/app/CExceptionBase.h"
#include "vlmx/IManager.h"
#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/media/CAudioFormat.h"
#include "peru/media/ISystem.h"
#include "peru/stringConv.h"

namespace {

using vexcda::test::CRecordingApp;

// The XDG data and cache homes are pointed into the fixture folder, so logs and caches of each run
// land there and vanish with it.
class RunGui : public testing::Test {
protected:
    RunGui() {
        setenv("XDG_DATA_HOME", (fixture.folder().path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (fixture.folder().path() / "cache").c_str(), 1);
        // Every box text is recorded and answered with OK, so no run waits for a user.
        win32::controls::setMessageBoxResponder([this](const win32::controls::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return IDOK;
        });
    }
    ~RunGui() override {
        win32::controls::setMessageBoxResponder(nullptr);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
    }

    // The folder where the app writes its logs and crash reports under the redirected data home.
    std::filesystem::path logFolder() const { return fixture.folder().path() / "data" / "corvane" / "olvera23" / "log"; }

    std::unique_ptr<CRecordingApp> boundApp(const std::vector<std::string>& arguments = {}) {
        // A main window destroyed posts WM_QUIT, as in MFC: an earlier run's
        // must not end this one's dialog.
        MSG left;
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The arguments are set before the app is made, because ParseCommandLine below reads them.
        vexcda::test::setArguments(arguments);
        auto app = std::make_unique<CRecordingApp>();
        app->InitFeatureSet();
        app->ParseCommandLine();
        // The engine is kept in the fixture, not in the app; each call replaces the one loaded
        // before.
        m_engine = vexcda::test::loadRealEngine();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(m_engine && app->BindEngine(m_engine.get()));
        return app;
    }

    vexcda::test::AppFixtureFolder fixture;
    std::vector<std::u16string> boxes;
    peru::P<peru::IDynamicLibrary> m_engine;
};

TEST_F(RunGui, TheMainDialogRunsAndTheShutDownLeavesNoEngineAndNoMainWindow) {
    auto app = boundApp();
    // The profile asks for the extended drive search, so the fresh manager's false below shows it
    // holds start values and not the profile's.
    app->WriteProfileInt(u"General", u"ExtendedDriveSearch", 1);
    app->RunGui();
    // mainWindowSeen and idleCalls are recorded by the test app while the dialog runs; it is
    // closed at its first idle moment.
    EXPECT_TRUE(app->mainWindowSeen) << "the main dialog is the main window while it runs";
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->GetMainDlg(), nullptr);
    vlmx::IManager* manager = app->GetEngineManager();
    EXPECT_EQ(manager, nullptr);
    // The engine's manager was closed: made again, it has its start values.
    void* again = nullptr;
    // A new manager made from the same entry point shows that the run left no settings behind in
    // the engine.
    ASSERT_TRUE(app->GetEngineEntryPoints().Get<VLMX_CreateObjectFunction>("VLMX_CreateManager")(vlmx::IManager::kId,
                                                                                              &again));
    auto* fresh = static_cast<vlmx::IManager*>(again);
    EXPECT_FALSE(fresh->isExtendedDriveSearch());
    EXPECT_EQ(fresh->getCachingFolder(), nullptr);
    EXPECT_EQ(fresh->getFeedback(), nullptr);
    // The fresh manager is released here because nothing else holds it.
    fresh->Release();
    const std::string report = app->GetReportLog().GetXmlText();
    // Each start-up stage leaves its own section or line in the report log.
    for (const char* section : {"check-audio-adapter", "init-modules", "init-moviedisc-manager", "init-plugins",
                                "initialisation-times", "initialization time: "})
        EXPECT_NE(report.find(section), std::string::npos) << section;
}

TEST_F(RunGui, WithoutAnEngineManagerTheRunShowsOneMessageAndNoWindow) {
    auto app = boundApp();
    // The extended entry point is removed and the plain one always fails with a null manager, so
    // start-up has no manager to use.
    app->EngineEntryPoints().Set("VLMX_CreateManagerEx", nullptr);
    // The unary plus turns the capture-free lambda into a plain function pointer that can be
    // stored as an entry point.
    app->EngineEntryPoints().Set("VLMX_CreateManager", reinterpret_cast<vexcda::CEngineEntryPoints::FunctionPointer>(
                                                           +[](int32_t, void** out) -> bool {
                                                               *out = nullptr;
                                                               return false;
                                                           }));
    app->RunGui();
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"Could not create VLMX Manager"});
    // idleCalls stays 0 because no main dialog ran.
    EXPECT_EQ(app->idleCalls, 0) << "no main dialog ran";
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(RunGui, TheNoAudioDeviceMessageIsAnErrorBoxAndAnswersZero) {
    auto app = vexcda::test::parsedApp({});
    // Answers 0 after showing the box.
    EXPECT_EQ(app->ReportNoAudioDevice(), 0);
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"No audio device found in system.\nThis module is disabled."});
}

// One way out of the modal run: a name for failure messages, the throw run at idle, and text its
// crash report must contain.
struct EscapeCase {
    const char* name;
    std::function<void()> thrower;
    const char* reported;
};

// An exception that leaves the modal run is written into one crash report
// with the prefix of its type and thrown on; no shut-down step runs.
TEST_F(RunGui, AnExceptionLeavingTheMainDialogIsReportedOnceAndThrownOn) {
    // A framework exception, the application's own exception type, a standard exception and a
    // plain int; each gets its own prefix in the report.
    const EscapeCase cases[] = {
        {"framework", [] { throw peru::CException(peru::stringFromCP("disc gone"), peru::stringFromCP("Drive")); },
         "peru::"},
        {"application",
         [] {
             CExceptionBase error;
             error.SetMessage("bad project");
             throw error;
         },
         "ExeptionBase::bad project"},
        {"standard", [] { throw std::runtime_error("out of range"); }, "stdexception::out of range"},
        {"other", [] { throw 42; }, "unknown exceptiontype::"},
    };
    for (const EscapeCase& c : cases) {
        // The log folder is cleared before each case, so exactly one crash report is expected.
        std::filesystem::remove_all(logFolder());
        auto app = boundApp();
        app->throwAtIdle = c.thrower;
        bool thrown = false;
        // catch (...) is needed because the last case throws an int.
        try {
            app->RunGui();
        } catch (...) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << c.name;
        std::vector<std::filesystem::path> reports;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder()))
            if (entry.path().filename().string().rfind("crashreport_", 0) == 0) reports.push_back(entry.path());
        ASSERT_EQ(reports.size(), 1u) << c.name;
        std::ifstream file(reports.front());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.reported), std::string::npos) << c.name << "\n" << text;
        vlmx::IManager* manager = app->GetEngineManager();
        // A manager still present shows that the shut-down did not run; the test releases it, and
        // clears the skin manager, itself.
        EXPECT_NE(manager, nullptr) << "no shut-down step ran: " << c.name;
        if (manager) manager->Release();
        app->SetSkinManager(nullptr);
    }
}

// The media system and its devices, as the probe sees them.
class FakeDevice : public peru::CObject, public virtual peru::media::IAudioOutDevice {
public:
    // good makes formats, noFormat answers null, and the last two throw a framework exception and
    // an int from createFormat.
    enum class Kind { good, noFormat, throwsFramework, throwsOther };
    explicit FakeDevice(Kind kind) : m_kind(kind) {}
    peru::String getName() override { return peru::stringFromCP("Speakers"); }
    peru::P<peru::media::CAudioFormat> createFormat(int32_t rate, int32_t channels, int32_t bytes) override {
        if (m_kind == Kind::throwsFramework)
            throw peru::CException(peru::stringFromCP("device busy"), peru::stringFromCP("Audio"));
        if (m_kind == Kind::throwsOther) throw 7;
        if (m_kind == Kind::noFormat) return nullptr;
        return peru::createObject<peru::media::CAudioFormat>(__FILE__, __LINE__, rate, channels, bytes);
    }
    peru::P<peru::media::CAudioFormat> getFormat() override { return nullptr; }
    // open and close only set flags, so the good case can check that the probe opened the device
    // and closed it again.
    void open(const peru::P<peru::media::CAudioFormat>&) override { opened = true; }
    void close() override { closed = true; }
    bool isOpen() override { return opened && !closed; }
    int32_t getState() override { return 0; }
    double getVolume() override { return 1.0; }
    void setVolume(double) override {}
    void startPlaying() override {}
    void stopPlaying() override {}
    void pausePlaying() override {}
    int64_t getQueuedBytes() override { return 0; }
    void write(const void*, int32_t) override {}
    bool opened = false;
    bool closed = false;

private:
    Kind m_kind;
};

// Both the default and any created device are the one given, which may be null to mean "no
// device".
class FakeMedia : public peru::CObject, public virtual peru::media::ISystem {
public:
    explicit FakeMedia(peru::P<peru::media::IAudioOutDevice> device) : m_device(std::move(device)) {}
    peru::P<peru::media::IAudioOutDevice> getDefaultAudioOutDevice() override { return m_device; }
    peru::P<peru::media::IAudioOutDevice> createAudioOutDevice(int32_t) override { return m_device; }
    peru::P<peru::IArray> getAudioDevices() override { return nullptr; }
    peru::P<peru::IArray> enumerateAudioInputDevices() override { return nullptr; }

private:
    peru::P<peru::media::IAudioOutDevice> m_device;
};

TEST_F(RunGui, TheAudioProbeCountsOnlyADeviceWithCdFormatAndLogsWhatItFound) {
    struct Case {
        const char* name;
        bool hasDevice;
        FakeDevice::Kind kind;
        bool present;
        const char* logged;
    };
    const Case cases[] = {
        {"good", true, FakeDevice::Kind::good, true, "audio device found : Speakers"},
        {"none", false, FakeDevice::Kind::good, false, "no audio device found."},
        {"no format", true, FakeDevice::Kind::noFormat, false, "audio device error: could not find suitable format"},
        {"framework error", true, FakeDevice::Kind::throwsFramework, false,
         "audio device error: type: Audio text: device busy"},
        {"other error", true, FakeDevice::Kind::throwsOther, false, "audio device error: unknown exception"},
    };
    for (const Case& c : cases) {
        auto app = vexcda::test::parsedApp({});
        // Without a device the media system answers null for its default device.
        peru::P<FakeDevice> device = c.hasDevice ? peru::createObject<FakeDevice>(__FILE__, __LINE__, c.kind) : nullptr;
        auto media = peru::createObject<FakeMedia>(__FILE__, __LINE__, device);
        app->CheckAudioAdapter(media.get());
        EXPECT_EQ(app->IsAudioDevicePresent(), c.present) << c.name;
        // Both accessors must agree for every case.
        EXPECT_EQ(app->HasAudioDevice(), c.present) << c.name;
        const std::string report = app->GetReportLog().GetXmlText();
        // Each case leaves its own line in the report log, such as the framework exception's type
        // and text for the busy device.
        EXPECT_NE(report.find(c.logged), std::string::npos) << c.name << report;
        if (device && c.kind == FakeDevice::Kind::good) {
            EXPECT_TRUE(device->opened && device->closed);
        }
    }
}

TEST_F(RunGui, WithoutAudioAVideoStartModeFallsBackToTheDataDisc) {
    struct Case {
        std::vector<std::string> arguments;
        int requested;
        bool device;
        int mode;
        bool replaced;
    };
    // Only the requested modes 26, 6 and 27 fall back to mode 1 with sub-mode 0, and only without
    // a device; mode 8 stays even without one.
    const Case cases[] = {
        {{"-authoring", "x"}, 26, false, 1, true},
        {{"-autoplay", "-authoringbd"}, 26, false, 1, true},
        {{"-autoplay", "-burnvcd"}, 6, false, 1, true},
        {{"-autoplay", "-bdfromfolder"}, 27, false, 1, true},
        {{"-authoring", "x"}, 26, true, 26, false},
        {{"-autoplay", "-musicdisc"}, 8, false, 8, false},
    };
    for (const Case& c : cases) {
        auto app = vexcda::test::parsedApp(c.arguments);
        ASSERT_EQ(app->GetStartMode(), c.requested) << c.arguments.back();
        // The sub-mode is read before the probe, so the cases that keep their mode are compared
        // against it.
        const int subMode = app->GetSubMode();
        auto media = peru::createObject<FakeMedia>(
            __FILE__, __LINE__,
            c.device ? peru::createObject<FakeDevice>(__FILE__, __LINE__, FakeDevice::Kind::good) : nullptr);
        app->CheckAudioAdapter(media.get());
        EXPECT_EQ(app->GetStartMode(), c.mode) << c.arguments.back();
        EXPECT_EQ(app->GetSubMode(), c.replaced ? 0 : subMode) << c.arguments.back();
        EXPECT_EQ(app->IsVideoModeReplaced(), c.replaced) << c.arguments.back();
    }
}

} // namespace
