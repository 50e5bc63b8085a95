// The favourites table kept in the registry, read back by a fresh process
// over a hive folder of the test's own: order values, removal and re-adding,
// the most-used limit and clearing one list without the other.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "diravazozo5/hmenu/CFavoritesTable.h"
#include "diravazozo5/hmenu/registryLocation.h"
#include "peru/IString.h"
#include "peru/numberConversion.h"

namespace diravazozo5::hmenu {
namespace {

// Registry key that the table, the probe and storedValue all use; storedValue appends the subkeys
// "favorites\\" and "mostused\\" to it.
const char* const SETTINGS_KEY = "Software\\Corvane\\common\\Corvane Olvera\\Favorites\\";

// Joins ids with a comma between them and none at the end, so {101, 102} gives "101,102" and an
// empty list gives "", which the "mostused=" check relies on.
std::string joined(const std::vector<int32_t>& ids) {
    std::string text;
    for (const int32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// Reads one id's stored value straight from the registry instead of through CFavoritesTable: the
// id is the value name and the order or count is the value. An absent value and a store that
// throws both give "none".
std::string storedValue(const char* subKey, int32_t id) {
    try {
        peru::P<peru::IValueStore> store = openRegistryStore(peru::String(SETTINGS_KEY), subKey, 1);
        bool found = false;
        // The found flag, not the default 0, tells a missing value apart from a stored one.
        const int32_t value = store->getInt(peru::intToString(id), 0, &found);
        return found ? std::to_string(value) : "none";
    } catch (...) {
        return "none";
    }
}

// Run in a child process: loads the table as the favourites panel does when
// the menu starts, marks the ids the test uses present and prints the lists.
TEST(DISABLED_FavoritesProbe, PrintsTheStoredTable) {
    // A fresh table in the child process, so everything printed comes from what the parent wrote
    // to the hive folder that PERU_REGISTRY_DIR names.
    CFavoritesTable table;
    table.load(peru::String(SETTINGS_KEY));
    // The range covers every id the tests use: 101 to 103, 201 to 210 and 300.
    for (int32_t id = 100; id < 300; ++id) table.markPresent(id);
    const CFavoritesTable::Listing listing = table.listing(true);
    // Each list goes on its own line, so the parent can match a whole line with shows.
    std::printf("favorites=%s\nmostused=%s\n", joined(listing.favorites).c_str(), joined(listing.mostUsed).c_str());
    for (const int32_t id : {101, 102, 103}) std::printf("order%d=%s\n", id, storedValue("favorites\\", id).c_str());
}

class FavoritesPersistence : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
        char pattern[] = "/tmp/hmenu-favorites-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        ::setenv("PERU_REGISTRY_DIR", m_folder.c_str(), 1);
        // Load runs after the variable is set, so the table reads from the new, empty folder.
        m_table.load(peru::String(SETTINGS_KEY));
    }
    void TearDown() override {
        ::unsetenv("PERU_REGISTRY_DIR");
        std::filesystem::remove_all(m_folder);
    }

    // What a fresh process reads from the hive folder.
    static std::string freshProcessView() {
        char self[4096] = {};
        // readlink writes no terminator; the zeroed buffer and the size minus one keep one.
        if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return "";
        // Reruns this same binary filtered to the disabled probe. The path is quoted, and 2>&1
        // puts any error output into the text that the assertions print.
        const std::string command = std::string("'") + self +
                                    "' --gtest_also_run_disabled_tests --gtest_filter=DISABLED_FavoritesProbe.* 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return "";
        std::string output;
        char buffer[4096];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        ::pclose(pipe);
        // An empty result, from a failed readlink or popen, makes every shows check fail.
        return output;
    }
    static bool shows(const std::string& view, const std::string& line) {
        // The newline on both sides keeps "favorites=101,103" from matching the start of
        // "favorites=101,103,102", and lets "mostused=" match only an empty list.
        return view.find("\n" + line + "\n") != std::string::npos;
    }

    std::string m_folder;
    CFavoritesTable m_table;
};

TEST_F(FavoritesPersistence, FavouritesKeepTheirOrderValuesAndReAddingPutsAnEntryLast) {
    // Order values count down from 1000000 as favourites are added (101 gets 1000000, 102 gets
    // 999999, 103 gets 999998), and the list follows that order.
    for (const int32_t id : {101, 102, 103}) m_table.addFavorite(id);
    std::string view = freshProcessView();
    EXPECT_TRUE(shows(view, "favorites=101,102,103")) << view;
    EXPECT_TRUE(shows(view, "order101=1000000")) << view;
    EXPECT_TRUE(shows(view, "order102=999999")) << view;
    EXPECT_TRUE(shows(view, "order103=999998")) << view;

    // Removing deletes the stored value, which storedValue reports as "none".
    m_table.removeFavorite(102);
    view = freshProcessView();
    EXPECT_TRUE(shows(view, "favorites=101,103")) << view;
    EXPECT_TRUE(shows(view, "order102=none")) << view;

    // Re-adding takes the next value down, 999997, not the old 999999, so 102 now lists after 103.
    m_table.addFavorite(102);
    view = freshProcessView();
    EXPECT_TRUE(shows(view, "favorites=101,103,102")) << view;
    EXPECT_TRUE(shows(view, "order102=999997")) << view;
}

TEST_F(FavoritesPersistence, MostUsedListsAtMostEightAndClearsWithoutTouchingFavourites) {
    for (int32_t id = 201; id <= 210; ++id) {
        // Id n is counted n minus 199 times, so 201 gets one use and 210 gets ten, ranking 210
        // first.
        for (int32_t use = 200; use <= id; ++use) m_table.countUse(id, true);
    }
    std::string view = freshProcessView();
    // Ten ids were used but only eight are listed; the least used, 201 and 202, drop out.
    EXPECT_TRUE(shows(view, "mostused=210,209,208,207,206,205,204,203")) << view;

    m_table.addFavorite(101);
    m_table.addFavorite(201);
    view = freshProcessView();
    EXPECT_TRUE(shows(view, "favorites=101,201")) << view;
    // With the two favourites 101 and 201 the most-used list shows six ids, so 201 leaves it and
    // 204 and 203 drop off the end.
    EXPECT_TRUE(shows(view, "mostused=210,209,208,207,206,205")) << view;

    // These flags empty the most-used list and keep the favourites, as the next checks show.
    m_table.clearLists(true, false);
    view = freshProcessView();
    EXPECT_TRUE(shows(view, "favorites=101,201")) << view;
    EXPECT_TRUE(shows(view, "mostused=")) << view;
}

TEST_F(FavoritesPersistence, WhileTheMostUsedListIsOffEachUseStoresTheLoadedCountPlusOne) {
    // Two counted uses with the list on store a count of 2, which the reloaded table starts from.
    m_table.countUse(300, true);
    m_table.countUse(300, true);
    CFavoritesTable reloaded;
    reloaded.load(peru::String(SETTINGS_KEY));
    // With false, the in-memory count stays at the loaded 2, yet each call stores the loaded count
    // plus one, so two calls store 3 and not 4.
    reloaded.countUse(300, false);
    reloaded.countUse(300, false);
    EXPECT_EQ(reloaded.find(300)->useCount, 2);
    EXPECT_EQ(storedValue("mostused\\", 300), "3");
    EXPECT_TRUE(reloaded.listing(false).mostUsed.empty());
}

TEST_F(FavoritesPersistence, NamesThatAreNoNumbersAndValuesBelowOneAreIgnoredOnLoad) {
    {
        // Values are written straight into the store, past the table, so that load has to filter
        // them.
        peru::P<peru::IValueStore> store = openRegistryStore(peru::String(SETTINGS_KEY), "favorites\\", 3);
        store->setInt(peru::String("abc"), 5);
        store->setInt(peru::String("105"), 0);
        store->setInt(peru::String("106"), -4);
        store->setInt(peru::String("107"), 12);
    }
    CFavoritesTable table;
    table.load(peru::String(SETTINGS_KEY));
    // "abc" is no number, and it must not turn into an entry for id 0 either.
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(105), nullptr);
    EXPECT_EQ(table.find(106), nullptr);
    ASSERT_NE(table.find(107), nullptr);
    EXPECT_EQ(table.find(107)->favoriteOrder, 12);
    // A loaded entry is not present until markPresent is called for it.
    EXPECT_FALSE(table.find(107)->present);
}

} // namespace
} // namespace diravazozo5::hmenu
