/*
 * Tests how CLanguageHelper picks its language and help file from a temporary registry and
 * settings folder. The checked order is the user's setting, then the machine's General value, then
 * the machine's default language id when the user value is empty, then the system language. Each
 * test gets a fresh fixture, so no hive or setting carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appcoreTestSupport.h"
#include "crv_lang/CLanguageManager.h"
#include "peru/getGlobalObject.h"
#include "vexcda/appcore/CAppSettings.h"
#include "vexcda/appcore/CLanguageHelper.h"
#include "vexcda/appcore/GetRegistryString.h"
#include "vexcda/services/productKey.h"
#include "vexcda/services/textConversion.h"

namespace {

constexpr const char* MACHINE_HIVE_HEAD = "; peru registry hive 1\n";

class LanguageHelperTest : public ::testing::Test {
protected:
    // Creates the hive's folder, then writes the file with the header line in front of the given
    // entries.
    void machineValues(const std::string& lines) {
        std::filesystem::create_directories(std::filesystem::path(m_registry.machineHive()).parent_path());
        peru::test::writeFile(m_registry.machineHive(), MACHINE_HIVE_HEAD + lines);
    }
    std::string chosenTag() {
        // The folder path gets a trailing slash, and the predicate accepts every value.
        CLanguageHelper helper(FromUtf8(m_folder.path().string() + "/"), [](int) { return true; }, false);
        helper.Init();
        return ToUtf8(FromPeruString(helper.GetLanguage().toTag()));
    }

    appcore_test::TempRegistry m_registry;
    peru::test::TempFolder m_folder;
    appcore_test::FakeSettingsState m_state;
    // Declared after m_state, which it refers to, so the state is built first.
    CAppSettings m_settings{PRODUCT_REGISTRY_KEY, m_state};
};

TEST_F(LanguageHelperTest, TheMachineKeyGivesTheLanguageWhenTheUserHasNone) {
    machineValues("[Software\\Corvane\\Corvane Olvera 23\\General]\n\"Language\"=\"fr-FR\"\n");
    EXPECT_EQ(chosenTag(), "fr-FR");
}

TEST_F(LanguageHelperTest, TheUsersValueComesBeforeTheMachines) {
    machineValues("[Software\\Corvane\\Corvane Olvera 23\\General]\n\"Language\"=\"fr-FR\"\n");
    m_settings.WriteProfileStringW(u"General", u"Language", u"it-IT");
    EXPECT_EQ(chosenTag(), "it-IT");
}

TEST_F(LanguageHelperTest, AnEmptyLanguageFallsBackToTheDefaultLanguageId) {
    m_settings.WriteProfileStringW(u"General", u"Language", u"");
    machineValues("[Software\\Corvane\\Corvane Olvera 23]\n\"DefaultLangID\"=\"de-DE\"\n");
    EXPECT_EQ(chosenTag(), "de-DE");
    // A null section reads straight under the product key; a missing value yields the given
    // default.
    EXPECT_EQ(ToUtf8(GetRegistryString(nullptr, u"DefaultLangID", u"x")), "de-DE");
    EXPECT_EQ(ToUtf8(GetRegistryString(u"General", u"Missing", u"x")), "x");
}

TEST_F(LanguageHelperTest, WithoutAnyValueTheSystemLanguageIsTaken) {
    const std::string system =
        ToUtf8(FromPeruString(peru::getGlobalObject<crv_lang::CLanguageManager>()->getSystemLanguage().toTag()));
    EXPECT_EQ(chosenTag(), system);
}

TEST_F(LanguageHelperTest, TheHelpFileFallsBackToTheEnglishOne) {
    m_settings.WriteProfileStringW(u"General", u"Language", u"de-DE");
    CLanguageHelper helper(FromUtf8(m_folder.path().string() + "/"), [](int) { return true; }, false);
    helper.Init();
    // With no German help file the English one is returned; the path is looked up on every call,
    // so writing the file changes the next answer.
    EXPECT_EQ(ToUtf8(helper.GetHelpFilePath()), m_folder.file("Olvera-en-US.chm"));
    peru::test::writeFile(m_folder.file("Olvera-de-DE.chm"), "help");
    EXPECT_EQ(ToUtf8(helper.GetHelpFilePath()), m_folder.file("Olvera-de-DE.chm"));
}

} // namespace
