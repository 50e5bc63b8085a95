/*
 * Runs a table of checks on the favorites file system, each against a fresh world: a home with
 * standard user folders, an empty in-memory JSON value store and a fake disk that logs calls. The
 * world's open() builds a new CFavoritesFileSystem over the same disk and store each time, so a
 * second open reads back what the first one stored. storeFavorite writes entries the way an
 * earlier run would have left them. The log shows when the favorites answer by themselves and when
 * they hand work to the disk, which can also be told to fail or to report a chosen live icon.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakeFileSystemTestSupport.h"
#include "peru/CArray.h"
#include "peru/CFavoritesFileObject.h"
#include "peru/CFavoritesFileObjectCursor.h"
#include "peru/CFavoritesFileSystem.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CJsonValueStore.h"
#include "peru/IIconFactory.h"
#include "peru/getGlobalObject.h"
#include "peru/cast.h"
#include "win32/shellTestSupport.h"

using namespace peru;
using namespace peru::test;

namespace {

// A target whose icon is chosen by the test, as the live icon of a file system.
class CIconTarget : public CObject, public virtual IFileObject {
public:
    // Keeps the URI it was asked for, which getURI returns, and the icon text that getIcon returns
    // whatever flag it is given.
    CIconTarget(const P<IURI>& uri, const char* icon) : m_uri(uri), m_icon(icon) {}
    bool isFolder() override { return true; }
    bool isFile() override { return false; }
    bool isContainer() override { return true; }
    bool canContainFolders() override { return true; }
    bool canContainFiles() override { return true; }
    String getName() override { return String("target"); }
    int64_t getSize() override { return 0; }
    int64_t getLastAccessTimeMicros() override { return 0; }
    int64_t getModifiedTimeMicros() override { return 0; }
    int64_t getCreatedTimeMicros() override { return 0; }
    void setCreatedTimeMicros(int64_t) override {}
    uint32_t getAttributes() override { return 0; }
    void setAttributes(uint32_t) override {}
    P<IURI> getURI() override { return m_uri; }
    P<IURI> getIcon(bool) override { return createObject<CURI>(__FILE__, __LINE__, String(m_icon)); }
    String getTypeDescription() override { return String(""); }

private:
    P<IURI> m_uri;
    // Not owned; the tests pass string literals, which outlive the object.
    const char* m_icon;
};

// The disk as the favorites see it, logging calls; its entries can be told
// to show a live icon or to fail.
class CLoggingDisk : public CFakeFileSystem {
public:
    explicit CLoggingDisk(std::vector<std::string>* log) : CFakeFileSystem("disk", "file", log) {}
    // When set, every lookup returns a CIconTarget that shows this icon in place of the real
    // entry.
    const char* liveIcon = nullptr;
    // When set, every lookup throws a file-not-found error; this is checked before liveIcon.
    bool failing = false;
    P<IFileObject> getFileObject(const P<IURI>& uri) override {
        if (failing) throw CFileNotFoundError(uri);
        if (liveIcon) return createObject<CIconTarget>(__FILE__, __LINE__, uri, liveIcon);
        return CFakeFileSystem::getFileObject(uri);
    }
};

P<IURI> uriOf(const std::string& text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

// Folder URIs in these tests always carry a trailing slash, and every comparison uses that form.
std::string folderURI(const std::string& path) { return "file://" + path + "/"; }

// Returns the texts of the URIs in their order; a null array gives an empty list.
std::vector<std::string> textsOf(const P<IConstArray>& uris) {
    std::vector<std::string> texts;
    for (int i = 0; uris && i < uris->getSize(); ++i) texts.push_back(textOf(P<IURI>(const_cast<IURI*>(cast<IURI>(uris->get(i))))));
    return texts;
}

// Drains the enumeration and sorts the names, so comparisons never depend on the order in which
// the store lists its sub-stores. A null enumeration gives an empty list.
std::vector<std::string> namesOf(const P<IConstEnum>& names) {
    std::vector<std::string> result;
    while (names && names->hasMoreElements()) {
        const PC<IBase> name = names->nextConst();
        result.push_back(utf8Of(String(const_cast<IString*>(cast<IString>(name.get())))));
    }
    std::sort(result.begin(), result.end());
    return result;
}

// A home with pictures, music and documents folders (videos falls back to
// documents), an empty in-memory store and the logging disk.
struct FavoritesWorld {
    FavoritesWorld() {
        pictures = home.folder("Pictures");
        music = home.folder("Music");
        documents = home.folder("Documents");
        projects = home.folder("Projects");
        // Projects exists on disk but is left out of this file, so it never becomes a default
        // favorite.
        home.userDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
        disk = createObject<CLoggingDisk>(__FILE__, __LINE__, &log);
        store = createObject<CJsonValueStore>(__FILE__, __LINE__, P<CVariantMap>(), 3);
    }
    // Each call makes a new favorites object over the same disk and store, so a later call sees
    // what an earlier one wrote.
    P<CFavoritesFileSystem> open() {
        const P<CArray> fileSystems = CArray::create(__FILE__, __LINE__);
        fileSystems->add(static_cast<IFileSystem*>(disk.get()));
        return createObject<CFavoritesFileSystem>(__FILE__, __LINE__, fileSystems->createConstEnum(), store);
    }
    // A favorite written into the store as an earlier run left it.
    void storeFavorite(const char* key, const std::string& uri, const char* icon) {
        // Clearing "firststart" keeps open() from adding the default favorites on top of this
        // entry.
        store->setBool(String("firststart"), false);
        const P<IValueStore> entry = store->getSubStore(String(key), 3);
        entry->setString(String("uri"), stringFromUTF8(uri.c_str()));
        entry->setString(String("name"), String(key));
        // Both icon states get the same text; without an icon the entry holds only uri and name.
        if (icon) entry->setString(String("iconuri-closed"), String(icon));
        if (icon) entry->setString(String("iconuri-open"), String(icon));
    }
    // True if the call appears anywhere in the log, however many times.
    bool logged(const std::string& call) const { return std::count(log.begin(), log.end(), call) > 0; }

    HomeFixture home;
    std::string pictures, music, documents, projects;
    std::vector<std::string> log;
    P<CLoggingDisk> disk;
    P<IValueStore> store;
};

// A named check run on a fresh world; its name also becomes the name of the test instance.
struct FavoritesCase {
    const char* name;
    std::function<void(FavoritesWorld&)> check;
};

const FavoritesCase FAVORITES_CASES[] = {
    {"NewStoreGetsDefaultsOnce",
     [](FavoritesWorld& w) {
         // The defaults come back as documents, music and pictures. The second open must neither
         // add them again nor create new keys, so defaults are written only while "firststart" is
         // unset.
         const std::vector<std::string> expected = {folderURI(w.documents), folderURI(w.music), folderURI(w.pictures)};
         EXPECT_EQ(textsOf(w.open()->getRootURIs()), expected);
         EXPECT_FALSE(w.store->getBool(String("firststart"), true));
         const std::vector<std::string> keys = namesOf(w.store->getSubStoreNames());
         EXPECT_EQ(keys.size(), 3u);
         EXPECT_EQ(textsOf(w.open()->getRootURIs()), expected);
         EXPECT_EQ(namesOf(w.store->getSubStoreNames()), keys);
     }},
    {"AddingAFavoriteTwiceIsRefused",
     [](FavoritesWorld& w) {
         const P<CFavoritesFileSystem> favorites = w.open();
         // The first add of the projects folder succeeds. The second finds the same URI already
         // stored, returns false and writes no key.
         ASSERT_TRUE(favorites->addFavoriteForURI(uriOf(folderURI(w.projects))));
         const std::vector<std::string> keys = namesOf(w.store->getSubStoreNames());
         EXPECT_FALSE(favorites->addFavoriteForURI(uriOf(folderURI(w.projects))));
         EXPECT_EQ(namesOf(w.store->getSubStoreNames()), keys);
     }},
    {"FavoriteAnswersForItselfAndTheDiskForItsInside",
     [](FavoritesWorld& w) {
         writeFile(w.projects + "/plan.txt", "x");
         const P<CFavoritesFileSystem> favorites = w.open();
         const P<IFileObject> target = w.disk->getFileObject(uriOf(folderURI(w.projects)));
         // With a name given, the favorite answers for its own URI without touching the disk: the
         // cleared log stays empty and the name reads "Work". A path inside the favorite is passed
         // on to the disk.
         ASSERT_TRUE(favorites->addFavorite(target, String("Work"), nullptr, nullptr));
         w.log.clear();
         EXPECT_EQ(utf8Of(favorites->getFileObject(uriOf(folderURI(w.projects)))->getName()), "Work");
         EXPECT_TRUE(w.log.empty());
         const P<IFileObject> inside = favorites->getFileObject(uriOf("file://" + w.projects + "/plan.txt"));
         EXPECT_EQ(utf8Of(inside->getName()), "plan.txt");
         EXPECT_TRUE(w.logged("disk:getFileObject"));
     }},
    {"CursorOnAFavoriteIsTheDisksCursor",
     [](FavoritesWorld& w) {
         const P<CFavoritesFileSystem> favorites = w.open();
         w.log.clear();
         const P<IFileObjectCursor> cursor = favorites->createCursor(uriOf(folderURI(w.music)), String(""));
         ASSERT_TRUE(cursor);
         // A cursor on a favorite's own folder is the disk's cursor, not a favorites cursor.
         EXPECT_FALSE(tryCast<CFavoritesFileObjectCursor>(cursor.get()));
         EXPECT_TRUE(w.logged("disk:createCursor"));
     }},
    {"CursorOfNoFileSystemListsTheFavoritesByName",
     [](FavoritesWorld& w) {
         // "favorites:/" names no disk path, so the cursor walks the favorites themselves and
         // yields their names; after the last one, next keeps returning false.
         const P<IFileObjectCursor> cursor = w.open()->createCursor(uriOf("favorites:/"), String(""));
         std::vector<std::string> names;
         while (cursor->next()) names.push_back(utf8Of(cursor->getName()));
         EXPECT_EQ(names, (std::vector<std::string>{"Documents", "Music", "Pictures"}));
         EXPECT_FALSE(cursor->next());
     }},
    // Asking deleteFolder for a folder with content would fail and keep it.
    {"DeleteNonEmptyFolderBelowAFavoriteDeletesTheTree",
     [](FavoritesWorld& w) {
         std::filesystem::create_directories(w.projects + "/old/deep");
         writeFile(w.projects + "/old/deep/a.txt", "a");
         const P<CFavoritesFileSystem> favorites = w.open();
         ASSERT_TRUE(favorites->addFavoriteForURI(uriOf(folderURI(w.projects))));
         w.log.clear();
         EXPECT_TRUE(favorites->deleteNonEmptyFolder(uriOf(folderURI(w.projects + "/old")), false));
         EXPECT_FALSE(std::filesystem::exists(w.projects + "/old"));
         // The log holds exactly one call, so the whole tree is handed to the disk's
         // deleteNonEmptyFolder in a single step.
         EXPECT_EQ(w.log, std::vector<std::string>{"disk:deleteNonEmptyFolder"});
     }},
    {"ProcessBoundIconShowsTheTargetsLiveIcon",
     [](FavoritesWorld& w) {
         w.storeFavorite("{A}", folderURI(w.projects), "winsysicon:12");
         // The stored winsysicon entry is not what is shown; the favorite reports the icon that
         // the disk's entry gives now.
         w.disk->liveIcon = "embeddedresourceicon:live";
         const P<IFileObject> favorite = w.open()->getFileObject(uriOf(folderURI(w.projects)));
         ASSERT_TRUE(favorite);
         EXPECT_EQ(textOf(favorite->getIcon(false)), "embeddedresourceicon:live");
     }},
    {"FailingTargetIsDroppedButStaysStored",
     [](FavoritesWorld& w) {
         w.storeFavorite("{A}", folderURI(w.projects), "winsysicon:12");
         // Every lookup on the disk throws, so the favorite is left out of the roots, yet its
         // sub-store is not deleted.
         w.disk->failing = true;
         EXPECT_TRUE(textsOf(w.open()->getRootURIs()).empty());
         EXPECT_TRUE(w.store->hasSubStore(String("{A}")));
     }},
    {"FavoriteOfAnUnlistedFileSystemIsHiddenButStored",
     [](FavoritesWorld& w) {
         // No file system for "zipfile" is passed to open, so that favorite is hidden while the
         // "file" one shows; the hidden entry's sub-store stays.
         w.storeFavorite("{Z}", "zipfile://archive.zip/inner/", nullptr);
         w.storeFavorite("{B}", folderURI(w.projects), nullptr);
         EXPECT_EQ(textsOf(w.open()->getRootURIs()), std::vector<std::string>{folderURI(w.projects)});
         EXPECT_TRUE(w.store->hasSubStore(String("{Z}")));
     }},
    {"SubStoreWithoutValuesIsSkipped",
     [](FavoritesWorld& w) {
         w.storeFavorite("{B}", folderURI(w.projects), nullptr);
         // This sub-store has no uri, so it yields no favorite, but it is not removed either.
         w.store->getSubStore(String("{E}"), 3);
         EXPECT_EQ(textsOf(w.open()->getRootURIs()), std::vector<std::string>{folderURI(w.projects)});
         EXPECT_TRUE(w.store->hasSubStore(String("{E}")));
     }},
    {"StoredFolderWithoutIconShowsTheFolderIcons",
     [](FavoritesWorld& w) {
         w.storeFavorite("{B}", folderURI(w.projects), nullptr);
         const P<IFileObject> favorite = w.open()->getFileObject(uriOf(folderURI(w.projects)));
         ASSERT_TRUE(favorite);
         const P<IIconFactory> icons = getGlobalObject<IIconFactory>();
         // With no stored icon, a folder favorite takes one of the icon factory's standard icons
         // for each value of the flag.
         EXPECT_EQ(textOf(favorite->getIcon(true)), textOf(icons->getStandardIconURI(4)));
         EXPECT_EQ(textOf(favorite->getIcon(false)), textOf(icons->getStandardIconURI(3)));
     }},
    {"RemovedFavoriteLeavesListAndStore",
     [](FavoritesWorld& w) {
         const P<CFavoritesFileSystem> favorites = w.open();
         // The key is read through the favorite object before removal, because the store check
         // afterwards needs it.
         const std::string key = utf8Of(cast<CFavoritesFileObject>(
             favorites->getFileObject(uriOf(folderURI(w.music))).get())->getKey());
         favorites->removeFavorite(uriOf(folderURI(w.music)));
         EXPECT_FALSE(favorites->supportsURI(uriOf(folderURI(w.music))));
         EXPECT_FALSE(w.store->hasSubStore(stringFromUTF8(key.c_str())));
         // A restart reads back only the two remaining defaults.
         EXPECT_EQ(textsOf(w.open()->getRootURIs()), (std::vector<std::string>{folderURI(w.documents), folderURI(w.pictures)}));
     }},
    {"OwnIconIsTheStockFavoritesIcon",
     [](FavoritesWorld& w) {
         const std::string icon = textOf(w.open()->getIcon());
         // Either of two stock resource icons is accepted.
         EXPECT_TRUE(icon == "winresicon:imageres.dll,-1024" || icon == "winresicon:shell32.dll,-44") << icon;
     }},
    {"SavedValuesReadBackAfterRestart",
     [](FavoritesWorld& w) {
         writeFile(w.projects + "/notes.txt", "12345");
         const P<IFileObject> file = w.disk->getFileObject(uriOf("file://" + w.projects + "/notes.txt"));
         const P<CFavoritesFileSystem> first = w.open();
         // Added with an empty name and an explicit icon. After a restart, the favorite reports
         // the file's own name, the five bytes written, the file's modified time and the given
         // icon.
         ASSERT_TRUE(first->addFavorite(file, String(""), uriOf("winresicon:shell32.dll,-1"), nullptr));
         const P<IFileObject> again = w.open()->getFileObject(uriOf("file://" + w.projects + "/notes.txt"));
         ASSERT_TRUE(again);
         EXPECT_TRUE(again->isFile());
         EXPECT_EQ(utf8Of(again->getName()), "notes.txt");
         EXPECT_EQ(again->getSize(), 5);
         EXPECT_EQ(again->getModifiedTimeMicros(), file->getModifiedTimeMicros());
         EXPECT_EQ(textOf(again->getIcon(true)), "winresicon:shell32.dll,-1");
     }},
};

// Each row of FAVORITES_CASES becomes one test instance.
class FavoritesFileSystemTest : public ::testing::TestWithParam<FavoritesCase> {};

TEST_P(FavoritesFileSystemTest, Behaves) {
    // A fresh world for each row, so no row sees another row's files, log or store.
    FavoritesWorld world;
    GetParam().check(world);
}

// Each row's name becomes the instance name, so the names must be unique and made of characters
// allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, FavoritesFileSystemTest, ::testing::ValuesIn(FAVORITES_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
