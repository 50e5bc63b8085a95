// The application object without a run: identity, registry readers with
// their defaults, accessors before the GUI run, the tool-help functions,
// local time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <registry/registry.h>

#include "appTestSupport.h"
#include "timeZoneTestSupport.h"
#include "vexcda/services/GetVexCDAApp.h"
#include "vlmx/IManager.h"

namespace {

class AppObject : public testing::Test {
protected:
    // Creates the key if needed and writes one value; an ASSERT that fails here returns from this
    // helper only, and the test carries on.
    void setValue(HKEY root, const std::u16string& path, const std::u16string& name, DWORD type, const void* data,
                  DWORD bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void setText(const std::u16string& path, const std::u16string& name, const std::u16string& text) {
        // The byte count includes the terminating char16_t.
        setValue(HKEY_CURRENT_USER, path, name, REG_SZ, text.c_str(),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }

    vexcda::test::AppFixtureFolder fixture;
};

// Everything here is read from the app object before any run, so engine-backed accessors give
// their empty values.
TEST_F(AppObject, IdentityAndAccessorsBeforeTheRun) {
    CVexCDAApp app;
    EXPECT_EQ(GetVexCDAApp(), &app);
    EXPECT_EQ(app.GetAppId(), u"Corvane.Tech.Olvera.23");
    EXPECT_EQ(app.GetProductName(), u"Corvane Olvera 23");
    EXPECT_EQ(app.GetProductInfo().problemReportTitle, u"Problem Report Corvane Olvera 23");
    EXPECT_EQ(app.GetProductInfo().registryKey, u"Software\\Corvane\\Corvane Olvera 23");
    EXPECT_EQ(app.GetCompanyName(), u"Corvane");
    EXPECT_EQ(app.GetCommonRegistryKey(), u"Software\\Corvane\\common\\Corvane Olvera");
    EXPECT_EQ(app.GetProgramFileNameOfModule(), u"vexcda_app_tests");
    const std::u16string folder = app.GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    // The character before the last slash is not another slash, so the folder ends with exactly
    // one.
    EXPECT_NE(folder.substr(0, folder.size() - 1).back(), u'/');
    EXPECT_TRUE(app.IsReleaseVersion());
    EXPECT_EQ(app.GetEngineManager(), nullptr);
    EXPECT_EQ(app.GetFeedback(), nullptr);
    EXPECT_EQ(app.GetSelectedDiscType(), -1);
    EXPECT_EQ(app.GetTargetDriveName(), u"");
    EXPECT_EQ(app.GetEngineLastError(), 0);
    EXPECT_FALSE(app.IsDiscTypeRewriteable(3));
    EXPECT_FALSE(app.IsTestServer());
    EXPECT_EQ(app.GetProjectType(), -1);
    EXPECT_EQ(app.GetCurrentProjectTypeKey().str(), u"Unknown Project");
    EXPECT_EQ(app.GetDiscTypes(), nullptr);
    EXPECT_EQ(app.GetTargetMediumTypeName().str(), u"");
    EXPECT_EQ(app.GetFolderPath(0, 3), u"");
    EXPECT_FALSE(app.IsInFolder40(u"/anything"));
    EXPECT_FALSE(app.IsMultiDiscJob());
    EXPECT_FALSE(app.IsWritingWithoutDisc());
    EXPECT_TRUE(app.IsMainMenuDescriptionShown());
    EXPECT_TRUE(app.IsMainMenuFavoritesShown());
    EXPECT_TRUE(app.IsTrayClosedOnVerify());
    EXPECT_FALSE(app.IsCorvaneSkinEnabled());
    // The virtual kernel32 gives all three tool-help functions.
    EXPECT_NE(app.GetToolhelpFunctions().createSnapshot, nullptr);
    EXPECT_NE(app.GetToolhelpFunctions().moduleFirst, nullptr);
    EXPECT_NE(app.GetToolhelpFunctions().moduleNext, nullptr);
}

TEST_F(AppObject, RegistryReadersFallBackToTheirDefaults) {
    CVexCDAApp app;
    // An empty first argument reads from the product key itself; with no value there yet, the
    // default comes back.
    EXPECT_EQ(app.GetRegistryString(u"", u"Version", u"23.0.3"), u"23.0.3");
    // With no saved position, the rectangle has left -1 and right -2.
    const RECT none = app.LoadMainWindowRect();
    EXPECT_EQ(none.left, -1);
    EXPECT_EQ(none.right, -2);

    const DWORD width = 800;
    const DWORD x = 20;
    setValue(HKEY_CURRENT_USER, u"Software\\Corvane\\Corvane Olvera 23\\General", u"MainWindowPosWidth", REG_DWORD,
             &width, sizeof width);
    setValue(HKEY_CURRENT_USER, u"Software\\Corvane\\Corvane Olvera 23\\General", u"MainWindowPosX", REG_DWORD, &x,
             sizeof x);
    // Right is X plus width: 20 + 800 gives 820.
    const RECT saved = app.LoadMainWindowRect();
    EXPECT_EQ(saved.left, 20);
    EXPECT_EQ(saved.right, 820);

    setText(u"Software\\Corvane\\Corvane Olvera 23", u"Version", u"23.1");
    EXPECT_EQ(app.GetRegistryString(u"", u"Version", u"23.0.3"), u"23.1");
    // Only REG_SZ counts as a string.
    setValue(HKEY_CURRENT_USER, u"Software\\Corvane\\Corvane Olvera 23", u"ProductCode", REG_DWORD, &x, sizeof x);
    EXPECT_EQ(app.GetRegistryString(u"", u"ProductCode", u"6010"), u"6010");
    std::u16string value;
    // A missing key reads as false, and the DWORD reader returns its default.
    EXPECT_FALSE(app.ReadRegistryString(HKEY_CURRENT_USER, u"Software\\Nothing", u"x", value));
    EXPECT_EQ(app.ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\Nothing", u"x", 7), 7);
}

TEST_F(AppObject, TheMachineValueServesOnlyWhenTheUserHasNone) {
    // The machine hive is read-only through the API: written as a file here.
    const std::filesystem::path registry = fixture.folder().path() / "registry";
    // The hive file goes into the registry folder of the fixture folder and holds the product key
    // with a Version value.
    std::filesystem::create_directories(registry);
    std::ofstream(registry / "HKEY_LOCAL_MACHINE.reg")
        << "; peru registry hive 1\n[Software\\Corvane\\Corvane Olvera 23]\n\"Version\"=\"23.5\"\n";
    // The app is created only after the hive file exists.
    CVexCDAApp app;
    EXPECT_EQ(app.GetRegistryString(u"", u"Version", u"23.0.3"), u"23.5");
    // Once the user hive has its own Version, that value wins over the machine value.
    setText(u"Software\\Corvane\\Corvane Olvera 23", u"Version", u"23.1");
    EXPECT_EQ(app.GetRegistryString(u"", u"Version", u"23.0.3"), u"23.1");
}

TEST_F(AppObject, ProfileFunctionsAreTheRegistrySettings) {
    CVexCDAApp app;
    // WriteProfileInt under General lands in the product's registry key, so the profile reader,
    // the settings object, the menu accessor and a direct DWORD read all see 0.
    EXPECT_TRUE(app.WriteProfileInt(u"General", u"ShowMainMenuDescription", 0));
    EXPECT_EQ(app.GetProfileIntW(u"General", u"ShowMainMenuDescription", 1), 0u);
    EXPECT_FALSE(app.GetSettings().ReadShowMainMenuDescription());
    EXPECT_FALSE(app.IsMainMenuDescriptionShown());
    // The skin switch is read from the same General values.
    app.WriteProfileInt(u"General", u"CorvaneSkin", 1);
    EXPECT_TRUE(app.IsCorvaneSkinEnabled());
    EXPECT_EQ(app.ReadRegistryDword(HKEY_CURRENT_USER, u"Software\\Corvane\\Corvane Olvera 23\\General",
                                    u"ShowMainMenuDescription", 5),
              0);
}

TEST_F(AppObject, LocalTimeFollowsTheZoneRulesOfThatMoment) {
    // A POSIX zone string for a zone one hour ahead of UTC, and two hours ahead from the last
    // Sunday of March to the last Sunday of October.
    peru::test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    CVexCDAApp app;
    // 2024-01-15 12:00 and 2024-07-15 12:00 UTC, in nanoseconds since 1601.
    constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
    const uint64_t winter = (kSecondsFrom1601To1970 + 1705320000ULL) * 1000000000ULL;
    const uint64_t summer = (kSecondsFrom1601To1970 + 1721044800ULL) * 1000000000ULL;
    // Times are in nanoseconds, so an hour is 3600 times 10^9.
    constexpr uint64_t kHour = 3600ULL * 1000000000ULL;
    // Local time minus UTC is the zone offset in force at that moment: one hour in January and two
    // in July.
    EXPECT_EQ(app.ToLocalTime(winter, false) - winter, kHour);
    EXPECT_EQ(app.ToLocalTime(summer, false) - summer, 2 * kHour);
    // In July the second argument makes no difference to the result.
    EXPECT_EQ(app.ToLocalTime(summer, true), app.ToLocalTime(summer, false));
}

} // namespace
