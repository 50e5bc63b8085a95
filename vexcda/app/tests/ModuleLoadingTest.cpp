// Module loading against doubles of the hosts, the wx host application and
// the graphics settings: kinds against feature flags and host failures, the
// messages, the wait window and the retries.

#include <gtest/gtest.h>

#include <stdexcept>

#include "appPartsTestSupport.h"
#include "peru/CException.h"

namespace {

using vexcda::test::CTestApp;

enum class Failure { None, Peru, Other, Missing };

struct Recorder {
    std::vector<std::string> events;
    std::map<std::string, Failure> failures;
    int checkAnswer = 1;
};

class HostDouble : public vxcda::IWxProjectManager {
public:
    HostDouble(Recorder& recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {}
    void Initialize(HWND) override {
        m_recorder.events.push_back("init " + m_name);
        const Failure failure = m_recorder.failures[m_name];
        if (failure == Failure::Peru) throw peru::CException(u"Module file damaged", u"Error");
        if (failure == Failure::Other) throw std::runtime_error("other");
    }
    bool ShowThemes(int which) override {
        m_recorder.events.push_back("themes " + m_name + " " + std::to_string(which));
        return m_recorder.checkAnswer == 1;
    }

private:
    Recorder& m_recorder;
    std::string m_name;
};

class SettingsDouble : public vxcda::IMovieDiscGraphicsSettings {
public:
    explicit SettingsDouble(Recorder& recorder) : m_recorder(recorder) {}
    void Initialize() override { m_recorder.events.push_back("init graphics settings"); }
    void SetWindow(HWND) override {}

private:
    Recorder& m_recorder;
};

class ModuleLoading : public testing::Test {
protected:
    ModuleLoading() {
        vxcda::ModuleFactory& factory = app.GetModuleFactory();
        factory.createWxApp = [this](HWND, const std::u16string& name, const std::u16string& vendor) {
            recorder.events.push_back("wx app " + std::string(name.begin(), name.end()) + " " +
                                      std::string(vendor.begin(), vendor.end()));
            if (recorder.failures["wxapp"] != Failure::None) throw std::runtime_error("no wx");
            return std::make_shared<vxcda::IWxApp>();
        };
        factory.connectGraphics = [this](vxcda::IWxApp*) { recorder.events.push_back("connect graphics"); };
        factory.setGraphicsImageFolder = [this](const std::u16string&) { recorder.events.push_back("image folder"); };
        factory.createGraphicsSettings = [this] {
            recorder.events.push_back("graphics settings");
            return std::make_shared<SettingsDouble>(recorder);
        };
        factory.checkGraphics = [this](bool quiet) {
            recorder.events.push_back(quiet ? "check quiet" : "check");
            if (nestedKind >= 0) nestedResult = app.LoadModules(nestedKind, true);
            return recorder.checkAnswer == 1;
        };
        factory.initImageHandlers = [this] { recorder.events.push_back("image handlers"); };
        factory.showWaitWindow = [this](const std::u16string&) { recorder.events.push_back("wait"); };
        factory.destroyWaitWindow = [this] { recorder.events.push_back("end wait"); };
        factory.createCoverEditor = maker("cover");
        factory.createImageBrowser = maker("browser");
        factory.createMobileBackup = maker("backup");
        factory.createAutoStartEditor = maker("autostart");
        factory.createAuthoring = [this](vxcda::IMovieDiscGraphicsSettings* settings) {
            EXPECT_NE(settings, nullptr) << "authoring gets the graphics settings";
            return maker("authoring")();
        };
        factory.createCarwizard = maker("carwizard");
        factory.createAudiobook = maker("audiobook");
        factory.createScratchProtection = maker("scratch");
    }

    vxcda::ModuleFactory::HostMaker maker(const std::string& name) {
        return [this, name]() -> std::shared_ptr<vxcda::IWxProjectManager> {
            recorder.events.push_back("make " + name);
            if (recorder.failures[name] == Failure::Missing) throw std::runtime_error("cannot construct");
            return std::make_shared<HostDouble>(recorder, name);
        };
    }

    vexcda::test::AppFixtureFolder fixture;
    vexcda::test::RecordedBoxes boxes;
    CTestApp app;
    Recorder recorder;
    int nestedKind = -1;
    bool nestedResult = false;
};

constexpr const char16_t* kWrong = u"The program was not installed correctly, please reinstall it.\n";

struct KindCase {
    int kind;
    int featureOff;  // -1: all on
    std::string failingHost;
    Failure failure;
    bool result;
    int startMode;         // where the host is registered, -1 none
    bool hostPresent;      // a host is registered there afterwards
    std::u16string message;  // the second line, empty: no message
};

TEST_F(ModuleLoading, KindsAgainstFeaturesAndHostFailures) {
    const KindCase cases[] = {
        {1, -1, "", Failure::None, true, 20, true, u""},
        {1, 4, "", Failure::None, false, -1, false, u""},
        {1, -1, "cover", Failure::Missing, false, 20, false, u""},
        {2, -1, "", Failure::None, true, 25, true, u""},
        {2, 21, "", Failure::None, false, -1, false, u""},
        {2, -1, "autostart", Failure::Other, false, 25, false, u"Can not load autoruneditor plugin"},
        {2, -1, "autostart", Failure::Peru, false, 25, false, u"Module file damaged"},
        {5, -1, "", Failure::None, true, 26, true, u""},
        {5, -1, "authoring", Failure::Other, false, 26, false, u"Can not load authoring plugin"},
        {7, -1, "", Failure::None, true, 30, true, u""},
        {7, 17, "", Failure::None, false, -1, false, u""},
        {7, -1, "browser", Failure::Other, false, 30, false, u""},
        {8, -1, "", Failure::None, true, 33, true, u""},
        {8, 5, "", Failure::None, true, -1, false, u""},
        {8, -1, "backup", Failure::Peru, false, 33, false, u"Module file damaged"},
        {8, -1, "backup", Failure::Other, false, 33, false, u"Can not load Backupmanager for mobile devices plugin"},
        {9, -1, "", Failure::None, true, 35, true, u""},
        {9, 50, "", Failure::None, true, -1, false, u""},
        {9, -1, "carwizard", Failure::Missing, false, 35, false, u"Can not load carwizard plugin"},
        {11, -1, "", Failure::None, true, 37, true, u""},
        {11, 86, "", Failure::None, true, -1, false, u""},
        {11, -1, "audiobook", Failure::Other, false, 37, false, u"Can not load audiobook plugin"},
        {10, -1, "", Failure::None, true, 36, true, u""},
        {3, -1, "", Failure::None, true, -1, false, u""},
        {12, -1, "", Failure::None, true, -1, false, u""},
        {0, -1, "wxapp", Failure::Other, false, -1, false, u"Can not load graphics plugin."},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " off " + std::to_string(c.featureOff) + " " + c.failingHost);
        CTestApp fresh;
        fresh.GetModuleFactory() = app.GetModuleFactory();
        recorder.failures.clear();
        if (!c.failingHost.empty()) recorder.failures[c.failingHost] = c.failure;
        if (c.featureOff >= 0) fresh.SetFeature(static_cast<unsigned>(c.featureOff), false);
        boxes.texts.clear();
        EXPECT_EQ(fresh.LoadModules(c.kind, true), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], kWrong + c.message);
            EXPECT_EQ(boxes.styles[0] & 0xF0, static_cast<UINT>(MB_ICONERROR));
        }
        if (c.startMode >= 0) {
            EXPECT_TRUE(fresh.HasWxProjectManagerEntry(c.startMode)) << "a failed host stays mapped to null";
            EXPECT_EQ(fresh.GetWxProjectManager(c.startMode) != nullptr, c.hostPresent);
        }
    }
}

TEST_F(ModuleLoading, SecondCallForALoadedKindDoesNothing) {
    EXPECT_TRUE(app.LoadModules(9, true));
    recorder.events.clear();
    EXPECT_TRUE(app.LoadModules(9, true));
    EXPECT_TRUE(recorder.events.empty()) << "no wait window, no second host";
}

TEST_F(ModuleLoading, FirstLoadShowsTheWaitWindowAndCreatesTheWxApplicationOnce) {
    EXPECT_TRUE(app.LoadModules(0, true));
    const std::vector<std::string> expected{"wait", "wx app Corvane Olvera 23 Corvane", "connect graphics",
                                            "image folder", "end wait"};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_NE(app.GetLoadedWxApp(), nullptr);
    recorder.events.clear();
    EXPECT_TRUE(app.LoadModules(9, false));
    const std::vector<std::string> host{"image folder", "make carwizard", "init carwizard"};
    EXPECT_EQ(recorder.events, host);
}

TEST_F(ModuleLoading, AuthoringWithoutItsFeaturesLoadsOnlyTheWxApplication) {
    app.SetFeature(7, false);
    app.SetFeature(8, false);
    EXPECT_TRUE(app.LoadModules(5, true));
    EXPECT_EQ(app.GetGraphicsSettings(), nullptr);
    EXPECT_FALSE(app.HasWxProjectManagerEntry(26));
    EXPECT_NE(app.GetLoadedWxApp(), nullptr);
}

TEST_F(ModuleLoading, AuthoringMakesTheGraphicsSettingsAndRunsTheCheckFirst) {
    EXPECT_TRUE(app.LoadModules(5, true));
    const std::vector<std::string> expected{"wait", "wx app Corvane Olvera 23 Corvane", "connect graphics",
                                            "image folder", "graphics settings", "init graphics settings", "check",
                                            "make authoring", "init authoring", "end wait"};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_NE(app.GetGraphicsSettings(), nullptr);
    EXPECT_NE(app.GetReportLog().GetXmlText().find("check-graphics-adapter"), std::string::npos);
}

TEST_F(ModuleLoading, KindFourDuringTheCheckStartsNoSecondCheck) {
    nestedKind = 4;
    EXPECT_TRUE(app.LoadModules(4, false));
    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "check quiet"), 1);
    recorder.checkAnswer = 0;
    CTestApp failing;
    failing.GetModuleFactory() = app.GetModuleFactory();
    nestedKind = -1;
    EXPECT_FALSE(failing.LoadModules(4, true)) << "the check's answer is the result";
}

TEST_F(ModuleLoading, AFailedHostIsTriedAgainAndTheWaitWindowEndsBeforeTheMessage) {
    recorder.failures["carwizard"] = Failure::Peru;
    EXPECT_FALSE(app.LoadModules(9, true));
    const auto endWait = std::find(recorder.events.begin(), recorder.events.end(), "end wait");
    ASSERT_NE(endWait, recorder.events.end());
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "end wait"), 1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], std::u16string(kWrong) + u"Module file damaged");
    EXPECT_EQ(app.GetWxProjectManager(35), nullptr);
    recorder.failures.clear();
    EXPECT_TRUE(app.LoadModules(9, true));
    EXPECT_NE(app.GetWxProjectManager(35), nullptr);
}

TEST_F(ModuleLoading, AFailedWxApplicationIsTriedAgain) {
    recorder.failures["wxapp"] = Failure::Other;
    EXPECT_FALSE(app.LoadModules(0, true));
    EXPECT_EQ(app.GetLoadedWxApp(), nullptr);
    recorder.failures.clear();
    EXPECT_TRUE(app.LoadModules(0, true));
    EXPECT_NE(app.GetLoadedWxApp(), nullptr);
}

TEST_F(ModuleLoading, ImageHandlersAndScratchProtectionNeedNoWxApplication) {
    EXPECT_TRUE(app.LoadModules(6, true));
    EXPECT_TRUE(app.LoadModules(10, true));
    EXPECT_TRUE(app.LoadModules(10, true));
    const std::vector<std::string> expected{"image handlers", "make scratch"};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(app.GetLoadedWxApp(), nullptr);
}

TEST(ModuleForStartMode, TheTableBothWays) {
    const std::pair<int, int> table[] = {{20, 1}, {25, 2}, {26, 5}, {30, 7}, {33, 8},
                                         {35, 9}, {36, 10}, {37, 11}, {1, -1}, {21, -1}};
    for (const auto& [mode, kind] : table) EXPECT_EQ(CVexCDAApp::GetModuleForStartMode(mode), kind) << mode;
}

} // namespace
