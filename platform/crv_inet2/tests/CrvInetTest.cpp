// The local internet helper: the support answer, the menu item it offers
// and problem reports written as zip archives into the log folder, checked
// with the framework's reader and with unzip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "crv_inet2/crv_inet2.h"
#include "tempFolderTestSupport.h"
#include "zipTestSupport.h"

namespace {

using peru::test::TempFolder;

// Widens each byte to one UTF-16 unit, which matches UTF-8 only for ASCII text such as these
// temporary paths.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class CrvInet : public testing::Test {
protected:
    void SetUp() override {
        // The path has no trailing "/", so the slash the helper adds shows up in
        // cinet_GetLogFolder.
        logFolder = folder.file("log");
        helper = cinet_Init(u"Corvane Olvera 23", u"23.0.3", u"en", wide(logFolder).c_str());
        ASSERT_NE(helper, nullptr);
    }
    // Also runs when SetUp's assertion failed; cinet_Shutdown then deletes a null pointer, which
    // does nothing.
    void TearDown() override { cinet_Shutdown(helper); }

    TempFolder folder;
    std::string logFolder;
    cinet_Helper* helper = nullptr;
};

TEST_F(CrvInet, AnswersGoOnOffersOnlyContactSupportAndHasNoMessages) {
    EXPECT_EQ(cinet_CanContactSupport(helper), 8);
    char16_t* support = cinet_GetMenuItemsTextByMenuID(helper, 9);
    ASSERT_NE(support, nullptr);
    cinet_FreeWideString(support);
    EXPECT_EQ(cinet_GetMenuItemsTextByMenuID(helper, 11), nullptr);
    EXPECT_EQ(cinet_GetInAppMessageCount(helper), 0);
    EXPECT_EQ(cinet_ChannelsGetCount(helper), 0);
    char16_t* version = cinet_GetProductDisplayVersion(helper, u"23.0.3");
    EXPECT_EQ(std::u16string(version), u"23.0.3");
    cinet_FreeWideString(version);
    char16_t* log = cinet_GetLogFolder(helper);
    EXPECT_EQ(std::u16string(log), wide(logFolder + "/"));
    cinet_FreeWideString(log);
    EXPECT_TRUE(std::filesystem::is_directory(logFolder));
    // An empty log folder gives null, so no helper is created here that would need a shutdown.
    EXPECT_EQ(cinet_Init(u"x", u"1", u"en", u""), nullptr);
}

TEST_F(CrvInet, SendWritesTheReportAndItsFilesAsAZipInTheLogFolder) {
    peru::test::writeFile(folder.file("temp-log_0001.xml"), "<problem-report/>");
    std::filesystem::create_directories(folder.file("a"));
    std::filesystem::create_directories(folder.file("b"));
    peru::test::writeFile(folder.file("a/video.log"), "first");
    peru::test::writeFile(folder.file("b/video.log"), "second");
    // An archive of that name from an earlier run stays and moves the numbering on.
    std::filesystem::create_directories(logFolder);
    // This empty 0001 makes the exclusive create fail with EEXIST there, so the send takes 0002.
    peru::test::writeFile(logFolder + "/problemreport_0001.zip", "");
    EXPECT_EQ(cinet_ProblemReportSend(helper), 2);  // nothing prepared
    EXPECT_EQ(cinet_ProblemReportSetReport(helper, wide(folder.file("temp-log_0001.xml")).c_str()), 0);
    EXPECT_EQ(cinet_ProblemReportAddFile(helper, wide(folder.file("a/video.log")).c_str()), 0);
    EXPECT_EQ(cinet_ProblemReportAddFile(helper, wide(folder.file("b/video.log")).c_str()), 0);
    // The missing file is refused with 2 and not added, which is why the archive holds exactly 3
    // entries.
    EXPECT_EQ(cinet_ProblemReportAddFile(helper, wide(folder.file("absent.log")).c_str()), 2);
    ASSERT_EQ(cinet_ProblemReportSend(helper), 0);

    const std::string archive = logFolder + "/problemreport_0002.zip";
    ASSERT_TRUE(std::filesystem::exists(archive));
    EXPECT_EQ(peru::test::readFile(logFolder + "/problemreport_0001.zip"), "");
    // The temporary file was renamed onto the target, so none is left beside it.
    EXPECT_FALSE(std::filesystem::exists(archive + ".part"));
    auto reader = peru::test::readerOf(peru::test::readFile(archive));
    ASSERT_EQ(reader->getCount(), 3);
    auto read = [&](const std::string& name) {
        auto stream = reader->openEntry(peru::test::entryURI(name));
        // A null stream yields "<missing>", so a failed lookup shows as a wrong value instead of a
        // crash.
        return stream ? peru::test::readAll(*stream) : std::string("<missing>");
    };
    EXPECT_EQ(read("temp-log_0001.xml"), "<problem-report/>");
    EXPECT_EQ(read("video.log"), "first");
    EXPECT_EQ(read("video_2.log"), "second");
    // The external check runs only where an unzip command is installed.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -tqq '" + archive + "' >/dev/null").c_str()), 0);
    }
    // The send forgot the report and its files.
    EXPECT_EQ(cinet_ProblemReportSend(helper), 2);
}

TEST(CrvInetLinks, LinkTargetsComeFromTheLocalTableWithTheArgumentEncoded) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("config/corvane/crv_inet2"));
    peru::test::writeFile(folder.file("config/corvane/crv_inet2/links.conf"),
                          "# links\n eula = https://example.invalid/eula \nsearch=https://example.invalid/q?t=%s\nbroken\n");
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    // Set before cinet_Init because the table is read only there, and restored right afterwards so
    // other tests see the old value.
    setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    cinet_Helper* helper = cinet_Init(u"p", u"1", u"en", wide(folder.file("log")).c_str());
    if (previous) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    ASSERT_NE(helper, nullptr);
    struct Case {
        const char* target;
        const char* argument;
        const char* address;
    };
    // The search argument shows each reserved character encoded (space, "/", "?", "#") while "."
    // stays; "broken" and "privacypolicy" have no entry and give null.
    const Case cases[] = {
        {"eula", nullptr, "https://example.invalid/eula"},
        {"search", "a b/../c?d#e", "https://example.invalid/q?t=a%20b%2F..%2Fc%3Fd%23e"},
        {"broken", "", nullptr},
        {"privacypolicy", "", nullptr},
    };
    for (const Case& c : cases) {
        char* address = cinet_MakeLinkTargetURLFromTarget(helper, c.target, c.argument);
        if (c.address) {
            ASSERT_NE(address, nullptr) << c.target;
            EXPECT_STREQ(address, c.address);
        } else {
            EXPECT_EQ(address, nullptr) << c.target;
        }
        // Freed on every case, including null results.
        cinet_FreeString(address);
    }
    cinet_Shutdown(helper);
}

TEST_F(CrvInet, AReportThatVanishedLeavesNoArchive) {
    EXPECT_EQ(cinet_ProblemReportSetReport(helper, wide(folder.file("gone.xml")).c_str()), 0);
    // gone.xml was never created: the reservation makes problemreport_0001.zip, reading the report
    // fails, and the send removes that placeholder, leaving the folder empty.
    EXPECT_EQ(cinet_ProblemReportSend(helper), 3);
    EXPECT_TRUE(std::filesystem::is_empty(logFolder));
}

} // namespace
