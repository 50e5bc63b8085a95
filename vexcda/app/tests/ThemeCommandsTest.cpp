// The skin and theme commands: each clears its update flag first, then opens
// the skin selection or loads its module and starts what the module asks;
// message 1834 preselects a skin and tells of a change only.

#include <gtest/gtest.h>

#include <fstream>

#include <registry/registry.h>

#include "appPartsTestSupport.h"
#include "peru/CObject.h"
#include "vexcda/services/registryText.h"
#include "vlmx/IString.h"

namespace {

// A text object whose reference count starts at 1, so one Release by the handler brings it to 0;
// it refuses every interface and gives its text only as wide characters.
class TextObject : public vlmx::IString {
public:
    explicit TextObject(std::u16string text) : m_text(std::move(text)) {}
    // AddRef and Release return the new count.
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    int32_t getLength() override { return static_cast<int32_t>(m_text.size()); }
    const char* getText() override { return ""; }
    const char16_t* getWideText() override { return m_text.c_str(); }
    int references = 1;

private:
    std::u16string m_text;
};

// Records each value passed to ShowThemes and answers with the fixture's flag, which it holds by
// reference, so a test can change the answer after the host is made.
class ThemeHost : public vxcda::IWxProjectManager {
public:
    ThemeHost(std::vector<int>& calls, const bool& answer) : m_calls(calls), m_answer(answer) {}
    void Initialize(HWND) override {}
    bool ShowThemes(int which) override {
        m_calls.push_back(which);
        return m_answer;
    }

private:
    std::vector<int>& m_calls;
    const bool& m_answer;
};

class ThemeCommands : public testing::Test {
protected:
    ThemeCommands() {
        // All four update flags in both sections start at 1, so each test sees which one a command
        // clears to 0.
        for (const char16_t* section : {u"Skin", u"Theme"}) {
            for (const char16_t* value : {u"hasDownloadableSkinUpdate", u"hasThemeUpdateAuthedtheme",
                                          u"hasThemeUpdateCedtheme", u"hasThemeUpdateMedtheme"})
                app.WriteProfileInt(section, value, 1);
        }
        // By default the graphics settings factory gives an empty pointer, while the authoring and
        // cover editor factories give recording hosts.
        auto& factory = app.GetModuleFactory();
        factory.createWxApp = [](HWND, const std::u16string&, const std::u16string&) {
            return std::make_shared<vxcda::IWxApp>();
        };
        factory.createGraphicsSettings = [] { return std::shared_ptr<vxcda::IMovieDiscGraphicsSettings>(); };
        factory.createAuthoring = [this](vxcda::IMovieDiscGraphicsSettings*) {
            return std::make_shared<ThemeHost>(themeCalls, hostAnswer);
        };
        factory.createCoverEditor = [this] { return std::make_shared<ThemeHost>(themeCalls, hostAnswer); };
        // The hooks record projects and commands instead of starting them.
        app.GetThemeCommandHooks().startProjectFromCommand = [this](int mode, int subMode, int parameter) {
            started.push_back({mode, subMode, parameter});
        };
        app.GetThemeCommandHooks().runCommand = [this](int command) { commands.push_back(command); };
    }
    // Answers -1 when the value is absent, so a cleared flag (0) differs from a missing one.
    int flag(const char16_t* section, const char16_t* value) { return app.GetProfileIntW(section, value, -1); }

    vexcda::test::AppFixtureFolder fixture;
    vexcda::test::RecordedBoxes boxes;
    vexcda::test::CTestApp app;
    std::vector<int> themeCalls;
    bool hostAnswer = true;
    std::vector<std::array<int, 3>> started;
    std::vector<int> commands;
};

TEST_F(ThemeCommands, AuthoringThemesWithoutTheAuthoringFeaturesStartNothing) {
    app.GetModuleFactory().createGraphicsSettings = nullptr;
    // With features 7 and 8 off and no graphics factory, the authoring command still clears its
    // own flag and leaves the movie editor flag at 1.
    app.SetFeature(7, false);
    app.SetFeature(8, false);
    app.OnAuthoringThemesCommand();
    EXPECT_EQ(flag(u"Theme", u"hasThemeUpdateAuthedtheme"), 0);
    EXPECT_EQ(flag(u"Theme", u"hasThemeUpdateMedtheme"), 1);
    EXPECT_TRUE(started.empty()) << "no authoring host without its features";
}

TEST_F(ThemeCommands, ModuleThatCannotLoadStartsNothingAfterClearingTheFlag) {
    // An empty settings object counts as a module that cannot load: one box about the
    // installation, with the flag already cleared.
    app.GetModuleFactory().createGraphicsSettings = [] {
        return std::shared_ptr<vxcda::IMovieDiscGraphicsSettings>();
    };
    app.OnMovieEditorThemesCommand();
    EXPECT_EQ(flag(u"Theme", u"hasThemeUpdateMedtheme"), 0);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              u"The program was not installed correctly, please reinstall it.\nCan not load moviedisc graphics plugin.");
}

class SettingsStub : public vxcda::IMovieDiscGraphicsSettings {
public:
    void Initialize() override {}
    void SetWindow(HWND) override {}
};

TEST_F(ThemeCommands, AuthoringAndMovieEditorThemesAskTheirOperation) {
    app.GetModuleFactory().createGraphicsSettings = [] { return std::make_shared<SettingsStub>(); };
    app.GetModuleFactory().checkGraphics = [](bool) { return true; };
    // The authoring command passes 0 and, answered true, starts one project as (26, 1, 3); the
    // movie editor command passes 1 and, answered false, starts nothing.
    app.OnAuthoringThemesCommand();
    hostAnswer = false;
    app.OnMovieEditorThemesCommand();
    const std::vector<int> expected{0, 1};
    EXPECT_EQ(themeCalls, expected);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::array<int, 3>{26, 1, 3}));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ThemeCommands, CoverEditorThemesRunTheCoverEditorCommand) {
    app.OnCoverEditorThemesCommand();
    EXPECT_EQ(flag(u"Theme", u"hasThemeUpdateCedtheme"), 0);
    EXPECT_EQ(commands, std::vector<int>{32822});
    hostAnswer = false;
    vexcda::test::CTestApp other;
    // The copied functions still capture this fixture, so the second app's records land in the
    // same vectors.
    other.GetModuleFactory() = app.GetModuleFactory();
    other.GetThemeCommandHooks() = app.GetThemeCommandHooks();
    other.OnCoverEditorThemesCommand();
    // With the false answer, the second app runs no command; the one recorded is the first app's
    // 32822.
    EXPECT_EQ(commands.size(), 1u) << "the module said not to show it";
}

TEST_F(ThemeCommands, SkinsCommandOpensTheSelectionOnlyWithItsFeature) {
    peru::test::TempFolder skins;
    std::filesystem::create_directories(skins.path() / "a" / "b");
    std::ofstream(skins.path() / "a" / "b" / "skin.xml") << "<skin name=\"A\"/>";
    // The skin folder is given with a trailing slash; the only skin lies at a/b.
    auto manager = std::make_unique<vxcda::CSkinManager>(skins.path().string() + "/");
    manager->LoadSkins();
    std::vector<bool> allowCorvane;
    // The chooser records the option it was given, picks a/b and confirms.
    manager->SetChooser([&](const std::vector<vxcda::CSkinInfo>&, const std::u16string&,
                            const vxcda::CSkinManager::SelectionOptions& options, std::u16string& chosen) {
        allowCorvane.push_back(options.allowCorvaneSkin);
        chosen = u"a/b";
        return true;
    });
    app.SetSkinManager(std::move(manager));
    EXPECT_TRUE(app.OnSkinsCommand());
    EXPECT_EQ(flag(u"Skin", u"hasDownloadableSkinUpdate"), 0);
    // With feature 29 off, the selection still opens but the option is false.
    app.SetFeature(29, false);
    EXPECT_TRUE(app.OnSkinsCommand());
    EXPECT_EQ(allowCorvane, (std::vector<bool>{true, false}));
    app.SetFeature(27, false);
    // With feature 27 off, the command answers false and the chooser is not called, so the count
    // stays 2.
    EXPECT_FALSE(app.OnSkinsCommand());
    EXPECT_EQ(allowCorvane.size(), 2u);
}

TEST_F(ThemeCommands, SkinSelectionRequestTellsOnlyOfAChange) {
    peru::test::TempFolder skins;
    for (const char* id : {"a/b", "c/d"}) {
        std::filesystem::create_directories(skins.path() / id);
        std::ofstream(skins.path() / id / "skin.xml") << "<skin/>";
    }
    auto manager = std::make_unique<vxcda::CSkinManager>(skins.path().string() + "/");
    manager->LoadSkins();
    std::u16string presetSeen;
    // The chooser first answers in upper case, while the skin folders are lower case.
    std::u16string choice = u"A/B";
    manager->SetChooser([&](const std::vector<vxcda::CSkinInfo>&, const std::u16string& preset,
                            const vxcda::CSkinManager::SelectionOptions&, std::u16string& chosen) {
        presetSeen = preset;
        chosen = choice;
        return true;
    });
    app.SetSkinManager(std::move(manager));

    TextObject same(u"c/d");
    // The request's text is passed to the chooser as its preset.
    app.OnSkinSelectionRequest(&same);
    EXPECT_EQ(same.references, 0) << "the handler releases the text";
    EXPECT_EQ(presetSeen, u"c/d");
    EXPECT_TRUE(boxes.texts.empty()) << "the same skin again shows nothing";

    choice = u"c/d";
    TextObject other(u"c/d");
    app.OnSkinSelectionRequest(&other);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"The application will use the new skin the next time the application is started");
    // 0xF0 keeps only the icon bits of the box style.
    EXPECT_EQ(boxes.styles[0] & 0xF0, static_cast<UINT>(MB_ICONINFORMATION));

    // A null request is taken without a box or a crash; the count below stays 1.
    app.OnSkinSelectionRequest(nullptr);
    app.SetFeature(30, false);
    app.SetFeature(31, false);
    TextObject ignored(u"a/b");
    // With features 30 and 31 off, the request is ignored but its text is still released.
    app.OnSkinSelectionRequest(&ignored);
    EXPECT_EQ(ignored.references, 0) << "released even when the features are off";
    EXPECT_EQ(boxes.texts.size(), 1u);
}

} // namespace
