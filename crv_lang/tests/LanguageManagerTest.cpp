/*
 * Tests CLanguageManager against language files written to a temporary folder. Packs are
 * registered as a folder plus a file prefix, and setLanguage stores texts in the global string
 * localizer. The tests check localized values, listener calls, logged lines, file naming and
 * listing. Files are named from the prefix, a dash, the language tag and ".crvlang".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crv_lang/CLanguageFile.h"
#include "crv_lang/CLanguageManager.h"
#include "environmentTestSupport.h"
#include "languageFileBuilder.h"
#include "logCapture.h"
#include "peru/CFileCorruptedError.h"
#include "peru/IStringLocalizer.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace crv_lang {
namespace {

using namespace crv_lang::test;

const peru::CLanguageID GERMAN(u"de-DE", peru::CLanguageID::LOCALE_TAG);
const peru::CLanguageID FRENCH(u"fr-FR", peru::CLanguageID::LOCALE_TAG);

// Records the tag of each language change in call order, so tests can count notifications.
class CRecordingListener : public peru::CObject, public ILanguageManagerListener {
public:
    void onLanguageChanged(const peru::CLanguageID& language) override { tags.push_back(utf8(language.toTag())); }
    std::vector<std::string> tags;
};

class LanguageManagerTest : public ::testing::Test {
protected:
    // The string localizer is global, so it is emptied before and after each test to keep texts
    // from leaking between tests.
    void SetUp() override { peru::getGlobalObject<peru::IStringLocalizer>()->clear(); }
    void TearDown() override { peru::getGlobalObject<peru::IStringLocalizer>()->clear(); }

    // An empty subfolder names the temporary folder itself.
    std::filesystem::path folderPath(const std::string& subfolder) const {
        return subfolder.empty() ? folder.path() : folder.path() / subfolder;
    }
    // Creates the folder first and ends the URI with a slash so it names a folder.
    peru::P<peru::IURI> folderURI(const std::string& subfolder = "") const {
        std::filesystem::create_directories(folderPath(subfolder));
        return peru::test::fileURI(folderPath(subfolder).string() + "/");
    }
    void write(const std::string& name, const Bytes& bytes, const std::string& subfolder = "") const {
        std::filesystem::create_directories(folderPath(subfolder));
        peru::test::writeFile((folderPath(subfolder) / name).string(), bytes);
    }
    // The "<default>" fallback lets a test tell a key that was never stored from one stored with
    // an empty text.
    static std::string localized(const char* key) { return utf8(peru::localize(peru::String(key), peru::String("<default>"))); }

    peru::test::TempFolder folder;
    peru::P<CLanguageManager> manager = peru::createObject<CLanguageManager>(__FILE__, __LINE__);
};

// Both packs of one folder are loaded by a single setLanguage, which notifies the listener once
// and logs one INFO line.
TEST_F(LanguageManagerTest, SetLanguageStoresTheTextsOfEveryPack) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"peru.ok", u"Gut", u"Good"}}));
    write("common-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"common.no", u"Nein", u"No"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->addLanguagePack(*folderURI(), "common");
    auto listener = peru::createObject<CRecordingListener>(__FILE__, __LINE__);
    manager->addListener(listener);
    LogCapture log;
    EXPECT_TRUE(manager->setLanguage(GERMAN));
    EXPECT_EQ(localized("peru.ok"), "Gut");
    EXPECT_EQ(localized("common.no"), "Nein");
    EXPECT_EQ(manager->getLanguage(), GERMAN);
    EXPECT_EQ(listener->tags, std::vector<std::string>{"de-DE"});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"INFO crv_lang::manager: Setting Language: de-DE"});
}

// The same prefix is registered for two folders, and the file of the first registered folder
// supplies the text.
TEST_F(LanguageManagerTest, TheFirstFolderOfAPrefixWins) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"k", u"first", u"e"}}), "a");
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"k", u"second", u"e"}}), "b");
    manager->addLanguagePack(*folderURI("a"), "peru");
    manager->addLanguagePack(*folderURI("b"), "peru");
    manager->setLanguage(GERMAN);
    EXPECT_EQ(localized("k"), "first");
}

// Packs are applied in prefix order, not registration order. The text of the prefix ordered last
// ("zeta") overwrites the others.
TEST_F(LanguageManagerTest, AKeyOfTwoPacksTakesTheTextOfTheLaterPrefix) {
    write("zeta-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"shared", u"zeta", u"e"}}));
    write("Alpha-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"shared", u"Alpha", u"e"}}));
    write("alpha-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"shared", u"alpha", u"e"}}));
    // Registered last but ordered before "zeta"; upper case orders first.
    manager->addLanguagePack(*folderURI(), "zeta");
    manager->addLanguagePack(*folderURI(), "alpha");
    manager->addLanguagePack(*folderURI(), "Alpha");
    manager->setLanguage(GERMAN);
    EXPECT_EQ(localized("shared"), "zeta");
}

// Switching languages overwrites the keys the new file has and leaves the others in the localizer.
TEST_F(LanguageManagerTest, AKeyTheNewLanguageLacksKeepsItsText) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"both", u"beide", u"e"}, {u"only", u"nur", u"e"}}));
    write("peru-fr-FR.crvlang", simpleLanguageFile(u"fr-FR", {{u"both", u"les deux", u"e"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->setLanguage(GERMAN);
    manager->setLanguage(FRENCH);
    EXPECT_EQ(localized("both"), "les deux");
    EXPECT_EQ(localized("only"), "nur");
}

// French has no file, so no text changes, but the current language and the listener still move to
// fr-FR.
TEST_F(LanguageManagerTest, ALanguageWithoutFilesChangesOnlyTheCurrentLanguage) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"k", u"deutsch", u"e"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    auto listener = peru::createObject<CRecordingListener>(__FILE__, __LINE__);
    manager->addListener(listener);
    manager->setLanguage(GERMAN);
    manager->setLanguage(FRENCH);
    EXPECT_EQ(localized("k"), "deutsch");
    EXPECT_EQ(manager->getLanguage(), FRENCH);
    EXPECT_EQ(listener->tags, (std::vector<std::string>{"de-DE", "fr-FR"}));
}

// For en-US the third column ("English") is stored instead of the translated column.
TEST_F(LanguageManagerTest, EnglishTakesTheEnglishColumn) {
    write("peru-en-US.crvlang", simpleLanguageFile(u"en-US", {{u"k", u"translated", u"English"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->setLanguage(CLanguageManager::getEnglishUS());
    EXPECT_EQ(localized("k"), "English");
}

// The third entry has no key; it is only loaded, and nothing is asserted about it.
TEST_F(LanguageManagerTest, AbsentTextsShowTheDefaultAndEmptyTextsShowEmpty) {
    write("peru-de-DE.crvlang",
          simpleLanguageFile(u"de-DE", {{u"absent", std::nullopt, u"e"}, {u"empty", u"", u"e"}, {std::nullopt, u"x", u"x"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->setLanguage(GERMAN);
    EXPECT_EQ(localized("absent"), "<default>");
    EXPECT_EQ(localized("empty"), "");
}

TEST_F(LanguageManagerTest, ADuplicateKeyTakesTheTextVisitedLast) {
    // Both land in one chain, the later entry at its head: the earlier one is
    // visited last.
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"dup", u"earlier", u"e"}, {u"dup", u"later", u"e"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->setLanguage(GERMAN);
    EXPECT_EQ(localized("dup"), "earlier");
}

// The French file is cut 6 bytes short. None of its entries are stored, including the first one,
// which lies before the cut.
TEST_F(LanguageManagerTest, ADamagedFileStoresNothingAndIsLogged) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"k", u"deutsch", u"e"}}));
    Bytes damaged = simpleLanguageFile(u"fr-FR", {{u"k", u"français", u"e"}, {u"other", u"autre", u"e"}});
    damaged.resize(damaged.size() - 6);
    write("peru-fr-FR.crvlang", damaged);
    manager->addLanguagePack(*folderURI(), "peru");
    manager->setLanguage(GERMAN);
    LogCapture log;
    manager->setLanguage(FRENCH);
    EXPECT_EQ(localized("k"), "deutsch");
    EXPECT_EQ(localized("other"), "<default>");
    // The first captured line is the "Setting Language" INFO line, and the second reports the
    // failed file by path.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "ERROR crv_lang::manager: error while loading '" +
                                  (folder.path() / "peru-fr-FR.crvlang").string() + "'");
}

// Checks the name form prefix-tag.crvlang: a country-only id contributes just its code, and a '#'
// in the prefix is percent-encoded as %23.
TEST_F(LanguageManagerTest, FileNamesJoinPrefixAndTagWithOneDash) {
    const CLanguagePack pack(*folderURI(), "peru");
    const std::string base = utf8(folderURI()->toString());
    EXPECT_EQ(utf8(pack.getLanguageFileURI(GERMAN)->toString()), base + "peru-de-DE.crvlang");
    const peru::CLanguageID countryOnly(u"DE", peru::CLanguageID::COUNTRY_CODE);
    EXPECT_EQ(utf8(pack.getLanguageFileURI(countryOnly)->toString()), base + "peru-DE.crvlang");
    const CLanguagePack odd(*folderURI(), "a#b");
    EXPECT_EQ(utf8(odd.getLanguageFileURI(GERMAN)->toString()), base + "a%23b-de-DE.crvlang");
}

TEST_F(LanguageManagerTest, AFolderWithoutTrailingSlashIsStillTheFolder) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"k", u"deutsch", u"e"}}), "lang");
    folderURI("lang");
    // The URI has no trailing slash and still resolves the pack folder; the folderURI call above
    // only creates the directory.
    manager->addLanguagePack(*peru::test::fileURI((folder.path() / "lang").string()), "peru");
    manager->setLanguage(GERMAN);
    EXPECT_EQ(localized("k"), "deutsch");
}

// Listing matches on the prefix at the start of the name, so "peruvian-fr-FR" is counted. The
// damaged file, the other prefix and the directory named like a file are not counted.
TEST_F(LanguageManagerTest, ListsTheFilesOfAPackAndLeavesDamagedOnesOut) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {}));
    write("peruvian-fr-FR.crvlang", simpleLanguageFile(u"fr-FR", {}));
    write("peru-xx-XX.crvlang", "not a language file");
    write("other-de-DE.crvlang", simpleLanguageFile(u"de-DE", {}));
    std::filesystem::create_directories(folder.path() / "peru-folder.crvlang");
    manager->addLanguagePack(*folderURI(), "peru");
    LogCapture log;
    EXPECT_EQ(manager->getLanguageFileCount("peru"), 2);
    EXPECT_EQ(manager->getLanguageFileCount("unknown"), 0);
    // Indices outside 0..count-1 and unknown prefixes give a null file instead of failing.
    EXPECT_FALSE(manager->getLanguageFile("peru", 2));
    EXPECT_FALSE(manager->getLanguageFile("peru", -1));
    EXPECT_FALSE(manager->getLanguageFile("unknown", 0));
    std::vector<std::string> tags;
    // The listing order is not asserted, so the tags are sorted before comparing.
    for (int i = 0; i < 2; ++i) tags.push_back(utf8(manager->getLanguageFile("peru", i)->getLanguage().toTag()));
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"de-DE", "fr-FR"}));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR crv_lang::manager: error while loading '" +
                                                    (folder.path() / "peru-xx-XX.crvlang").string() + "'"});
}

// getCurrentLanguageFiles skips a pack without a file and logs a warning naming its prefix.
// getLanguageFiles raises the corruption error instead of skipping a damaged file.
TEST_F(LanguageManagerTest, LanguageFilesOfALanguageWarnAboutMissingOnes) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->addLanguagePack(*folderURI(), "common");
    manager->setLanguage(GERMAN);
    LogCapture log;
    const peru::P<peru::IArray> files = manager->getCurrentLanguageFiles();
    ASSERT_EQ(files->getSize(), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING crv_lang::manager: could not find language file for "
                                                    "language 'de-DE' (FilePrefix=common)"});
    write("common-de-DE.crvlang", "damaged");
    EXPECT_THROW(manager->getLanguageFiles(GERMAN), peru::CFileCorruptedError);
}

// The English language and country names derive from the tag. The native names come from the
// language chunk, the application name and version from "apid", the comment from "cmnt", and the
// author from the extra-data pair.
TEST_F(LanguageManagerTest, ALanguageFileDescribesItself) {
    write("peru-de-DE.crvlang",
          languageFile(languageChunk(u"de-DE", u"Deutsch", u"Deutschland") +
                       chunk("apid", text(u"Olvera") + text(u"23.1")) + chunk("cmnt", text(u"Komplett")) +
                       extraData({{u"CRV_LANG_AUTHOR", u"Ann Example"}})));
    const CLanguageFile file(*peru::test::fileURI(folder.file("peru-de-DE.crvlang")));
    EXPECT_EQ(file.getLanguage(), GERMAN);
    EXPECT_EQ(utf8(file.getLanguageName()), "German");
    EXPECT_EQ(utf8(file.getCountryName()), "Germany");
    EXPECT_EQ(utf8(file.getNativeLanguageName()), "Deutsch");
    EXPECT_EQ(utf8(file.getNativeCountryName()), "Deutschland");
    EXPECT_EQ(utf8(file.getApplicationName()), "Olvera");
    EXPECT_EQ(utf8(file.getApplicationVersion()), "23.1");
    EXPECT_EQ(utf8(file.getComment()), "Komplett");
    EXPECT_EQ(utf8(file.getAuthor()), "Ann Example");
}

// The language is read from LC_ALL. The C locale and an unrecognised locale both fall back to
// en-US, but only the unrecognised one logs a detection failure after the three banner lines.
TEST_F(LanguageManagerTest, TheSystemLanguageComesFromTheUsersLocale) {
    const struct {
        const char* locale;
        const char* tag;
        std::vector<std::string> lines;
    } cases[] = {
        {"de_DE.UTF-8", "de-DE", {"INFO crv_lang::manager: System Language ID: de-DE"}},
        {"C", "en-US", {"INFO crv_lang::manager: System Language ID: en-US"}},
        {"xx_QQ.UTF-8", "en-US", {"INFO crv_lang::manager: could not detect systemm language"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        peru::test::ScopedEnvironmentVariable all("LC_ALL", c.locale);
        LogCapture log;
        EXPECT_EQ(utf8(manager->getSystemLanguage().toTag()), c.tag);
        std::vector<std::string> expected{"INFO crv_lang::manager: --------------------------",
                                          "INFO crv_lang::manager: Getting system language ID",
                                          "INFO crv_lang::manager: --------------------------"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(log.lines(), expected);
    }
}

// The toolkit set keeps "id:" texts gathered under German after switching to French, across both
// packs. The plain key "k" adds nothing.
TEST_F(LanguageManagerTest, ThePacksRememberTheirToolkitTexts) {
    write("peru-de-DE.crvlang", simpleLanguageFile(u"de-DE", {{u"id:&Cancel", u"&Abbrechen", u"&Cancel"}, {u"k", u"v", u"e"}}));
    write("wx-fr-FR.crvlang", simpleLanguageFile(u"fr-FR", {{u"id:Help", u"Aide", u"Help"}}));
    manager->addLanguagePack(*folderURI(), "peru");
    manager->addLanguagePack(*folderURI(), "wx");
    manager->setLanguage(GERMAN);
    manager->setLanguage(FRENCH);
    EXPECT_EQ(manager->getToolkitTexts(), (std::set<std::u16string>{u"&Cancel", u"Help"}));
}

} // namespace
} // namespace crv_lang
