/*
 * Checks how CPathManager turns folder ids into paths inside a temporary user environment. The
 * program folder decides the language and skins folders. The per-user folders come from the XDG
 * data and cache folders that TempUserFolders redirects. Registry values stored under the product
 * key are read back by ReadFolders. Each test creates its manager with new and ends it with
 * Release, and paths are compared as UTF-16 strings that carry their trailing slash.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <registry/registry.h>

#include "servicesTestSupport.h"
#include "vexcda/services/CPathManager.h"
#include "vexcda/services/productKey.h"
#include "vexcda/services/textConversion.h"

namespace {

class PathManagerTest : public ::testing::Test {
protected:
    // Turns a path below the test's temporary folder into the UTF-16 form GetFolder answers, so
    // expectations follow wherever that folder was created.
    std::u16string under(const std::string& sub) { return FromUtf8(m_folders.file(sub)).str(); }

    // Built before each test body; it points the registry and the XDG data and cache folders at
    // sub-folders of one temporary folder, so stored settings stay inside this test's folder.
    services_test::TempUserFolders m_folders;
};

// One lookup row: the id and kind handed to GetFolder and the path the manager must answer for
// them.
struct FolderCase {
    int32_t id;
    int32_t kind;
    std::string expected;  // below the test folder; empty: unknown
};

TEST_F(PathManagerTest, AnswersEachNamedFolder) {
    // The trailing slash marks the program folder; in this build layout lang/ and skins/ sit
    // directly below it.
    const std::string program = m_folders.file("build") + "/";
    std::filesystem::create_directories(program);
    CPathManager* manager = new CPathManager(FromUtf8(program));
    // Loads the stored folder settings before any lookup; the caching test below shows that stored
    // values stay unknown until this call.
    manager->ReadFolders();
    // The selected base skin stays empty until a skin is selected, an unknown id (99) and an
    // unknown kind for a known id (77) both answer empty, and kinds 11 and 12 on the module ids
    // answer a log file, the second ending in .old.
    const FolderCase cases[] = {
        {CPathManager::FOLDER_LANGUAGE, 0, "build/lang/"},
        {CPathManager::FOLDER_CACHING, 0, "cache/corvane/olvera23/"},
        {CPathManager::FOLDER_AUTOSAVE, 0, "data/corvane/olvera23/autosave/"},
        {CPathManager::FOLDER_RECENT_PROJECTS, 0, "data/corvane/olvera23/recent_projects/"},
        {CPathManager::FOLDER_LOG, 0, "data/corvane/olvera23/log/"},
        {CPathManager::FOLDER_DEFAULT_BASE_SKIN, 0, "build/skins/default/default/baseskin/"},
        {CPathManager::FOLDER_SELECTED_BASE_SKIN, 0, ""},
        {CPathManager::FOLDER_SKINS, 4, "build/skins/"},
        {CPathManager::MODULE_SLIDESHOW_EDITOR, 11, "data/corvane/olvera23/log/slideshoweditor.log"},
        {CPathManager::MODULE_MOVIE_EDITOR, 12, "data/corvane/olvera23/log/movieeditor.log.old"},
        {99, 0, ""},
        {CPathManager::FOLDER_LANGUAGE, 77, ""},
    };
    for (const FolderCase& c : cases) {
        // An empty expectation stays empty instead of becoming the test folder path itself.
        const std::u16string expected = c.expected.empty() ? u"" : under(c.expected);
        // The id and kind are streamed so a failing row names itself.
        EXPECT_EQ(manager->GetFolder(c.id, c.kind).str(), expected) << c.id << "/" << c.kind;
    }
    // Selecting "blue/dark" places the selected base skin at skins/blue/dark/baseskin/, the same
    // name/variant layout the default skin uses.
    manager->SetSelectedSkin(u"blue/dark");
    EXPECT_EQ(manager->GetFolder(CPathManager::FOLDER_SELECTED_BASE_SKIN, 0).str(),
              under("build/skins/blue/dark/baseskin/"));
    // Release instead of delete: the manager is reference counted, which the last test depends on.
    manager->Release();
}

TEST_F(PathManagerTest, AnInstalledProgramTakesItsDataFromTheShareFolder) {
    // With the program in usr/bin and a usr/share/olvera23 folder beside it, the program counts as
    // installed and its language files come from the share folder, not from bin/lang/.
    std::filesystem::create_directories(m_folders.path() / "usr/bin");
    std::filesystem::create_directories(m_folders.path() / "usr/share/olvera23");
    CPathManager* manager = new CPathManager(FromUtf8(m_folders.file("usr/bin")));
    EXPECT_EQ(manager->GetFolder(CPathManager::FOLDER_LANGUAGE, 0).str(), under("usr/share/olvera23/lang/"));
    manager->Release();
}

TEST_F(PathManagerTest, TheStoredCachingFolderIsWrittenAndReadBack) {
    // /opt/x/ need not exist; the caching folder does not depend on the program folder.
    CPathManager* manager = new CPathManager(u"/opt/x/");
    // An absolute folder is stored and answered at once, with a trailing slash added.
    ASSERT_TRUE(manager->SetCachingFolder(u"/mnt/big/cache"));
    EXPECT_EQ(manager->GetFolder(CPathManager::FOLDER_CACHING, 0).str(), u"/mnt/big/cache/");
    manager->Release();

    CPathManager* again = new CPathManager(u"/opt/x/");
    // A fresh manager knows nothing stored until ReadFolders runs.
    EXPECT_TRUE(again->GetStoredCachingFolder().IsEmpty());
    again->ReadFolders();
    // The stored value keeps its form without a slash; only GetFolder appends one.
    EXPECT_EQ(again->GetStoredCachingFolder().str(), u"/mnt/big/cache");
    EXPECT_EQ(again->GetFolder(CPathManager::FOLDER_CACHING, 0).str(), u"/mnt/big/cache/");
    // A relative folder is accepted (true) but not used: the caching folder falls back to the
    // default below the XDG cache folder.
    ASSERT_TRUE(again->SetCachingFolder(u"relative/cache"));
    EXPECT_EQ(again->GetFolder(CPathManager::FOLDER_CACHING, 0).str(), under("cache/corvane/olvera23/"));
    again->Release();
}

TEST_F(PathManagerTest, StoredMediaFoldersComeBeforeTheShellFolders) {
    CPathManager* manager = new CPathManager(u"/opt/x/");
    HKEY key = nullptr;
    // Writes the two media values straight into the product's General key, before the manager
    // reads them.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, CString(PRODUCT_REGISTRY_KEY) + u"\\General", 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const CString music(u"/srv/music");
    // REG_SZ sizes count bytes including the terminating NUL: "/srv/music" has 10 characters, so
    // (10 + 1) * 2 gives 22 bytes.
    RegSetValueExW(key, u"MyMusicFolderPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(music.GetString()),
                   (music.GetLength() + 1) * 2);
    const CString movies(u"videos");
    RegSetValueExW(key, u"MyMoviesFolderPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(movies.GetString()),
                   (movies.GetLength() + 1) * 2);
    RegCloseKey(key);
    manager->ReadFolders();
    // The stored absolute music folder wins over the shell folder and gains a trailing slash.
    EXPECT_EQ(manager->GetUserFolder(u"MyMusicFolderPath", 0x0d).str(), u"/srv/music/");
    // The relative movies value is not taken; the answer comes from elsewhere, so only the stored
    // form is ruled out.
    EXPECT_NE(manager->GetUserFolder(u"MyMoviesFolderPath", 0x0e).str(), u"videos/");
    manager->Release();
}

TEST_F(PathManagerTest, TheEngineSideHandsOutFoldersAndKeepsTheManagerAlive) {
    CPathManager* manager = new CPathManager(u"/opt/x/");
    // The engine-side interface shares the manager's lifetime through its reference count.
    IFolderManager* engineSide = manager->GetFolderManager();
    void* queried = nullptr;
    // Interface id 0 answers the interface itself and adds a reference, which keeps the object
    // alive after the manager's Release below.
    ASSERT_TRUE(engineSide->QueryInterface(0, &queried));
    EXPECT_EQ(queried, static_cast<void*>(engineSide));
    void* other = reinterpret_cast<void*>(1);
    // An unknown interface id answers false and clears the out pointer; the pointer starts
    // non-null to prove that it is cleared.
    EXPECT_FALSE(engineSide->QueryInterface(40, &other));
    EXPECT_EQ(other, nullptr);
    manager->Release();  // the query's reference keeps it alive

    char16_t buffer[64];
    // getFolder answers the count of characters written without the terminator: "/opt/x/lang/" has
    // 12, which fits a 64-unit buffer.
    EXPECT_EQ(engineSide->getFolder(CPathManager::FOLDER_LANGUAGE, 0, buffer, 64), 12);
    EXPECT_EQ(std::u16string(buffer), u"/opt/x/lang/");
    // A buffer of exactly 12 units leaves no room for the terminator, so the call answers -1, as
    // it does for an unknown id.
    EXPECT_EQ(engineSide->getFolder(CPathManager::FOLDER_LANGUAGE, 0, buffer, 12), -1);
    EXPECT_EQ(engineSide->getFolder(99, 0, buffer, 64), -1);
    // This Release drops the query's reference, the last one left, so the count reaches 0.
    EXPECT_EQ(engineSide->Release(), 0);
}

} // namespace
