// The usage statistics: counters and values of a product in a JSON file,
// kept across runs; silent before stats_init, when disabled and for a file
// that does not parse.

#include <gtest/gtest.h>

#include <filesystem>

#include "statistics/statistics.h"
#include "tempFolderTestSupport.h"

namespace {

using peru::test::TempFolder;

// TearDown closes the process-wide store so that one test's state cannot reach the next; each test
// gets its own temporary folder.
class Statistics : public testing::Test {
protected:
    void TearDown() override { stats_close(); }
    TempFolder folder;
};

TEST_F(Statistics, CountersAndValuesSurviveTheNextRun) {
    EXPECT_NE(stats_add("CD-R", 1), 0);  // not initialised
    ASSERT_EQ(stats_init("Corvane Olvera 23", true, folder.file("stats").c_str(), nullptr), 0);
    // Adds 1 and then 2, which stats_get must read back as 3 after the reopen.
    EXPECT_EQ(stats_add("CD-R", 1), 0);
    EXPECT_EQ(stats_add("CD-R", 2), 0);
    // The second set overwrites the first, so 0 is read back later.
    EXPECT_EQ(stats_set("Mainmenu_Vertical", 1), 0);
    EXPECT_EQ(stats_set("Mainmenu_Vertical", 0), 0);
    EXPECT_EQ(stats_sign(), 0);
    EXPECT_NE(stats_add("", 1), 0);
    stats_close();
    // After the close, reads answer 0 even though the file still holds 3.
    EXPECT_EQ(stats_get("CD-R"), 0);

    ASSERT_EQ(stats_init("Corvane Olvera 23", true, folder.file("stats").c_str(), nullptr), 0);
    EXPECT_EQ(stats_get("CD-R"), 3);
    EXPECT_EQ(stats_get("Mainmenu_Vertical"), 0);
    const std::string file = peru::test::readFile(folder.file("stats/statistics.json"));
    // The product name is the key of its sub-store in the file.
    EXPECT_NE(file.find("Corvane Olvera 23"), std::string::npos);
    // Another product counts apart.
    ASSERT_EQ(stats_init("Other", true, folder.file("stats").c_str(), nullptr), 0);
    // Another product's sub-store in the same file starts empty.
    EXPECT_EQ(stats_get("CD-R"), 0);
}

TEST_F(Statistics, DisabledOrDamagedStoresStaySilentAndKeepTheFile) {
    EXPECT_NE(stats_init("Corvane Olvera 23", false, folder.file("stats").c_str(), nullptr), 0);
    EXPECT_NE(stats_add("CD-R", 1), 0);
    std::filesystem::create_directories(folder.file("bad"));
    peru::test::writeFile(folder.file("bad/statistics.json"), "{ not json");
    // A file that does not parse makes init fail, and the file must stay byte for byte as it was.
    EXPECT_NE(stats_init("Corvane Olvera 23", true, folder.file("bad").c_str(), nullptr), 0);
    EXPECT_NE(stats_add("CD-R", 1), 0);
    EXPECT_EQ(peru::test::readFile(folder.file("bad/statistics.json")), "{ not json");
}

} // namespace
