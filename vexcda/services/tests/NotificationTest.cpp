/*
 * Tests the notification transfer files and the helper launch. The fixture points a
 * CWin10Notification at a temporary folder and swaps the launcher for a lambda that records the
 * program and argument instead of starting anything. The destructor clears the launcher so later
 * tests do not keep it. The last test installs no lambda and starts a real shell script, checking
 * that the argument arrives unchanged.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "servicesTestSupport.h"
#include "vexcda/services/CWin10Notification.h"
#include "vexcda/services/textConversion.h"

namespace {

using services_test::ScopedEnvironment;

class NotificationTest : public ::testing::Test {
protected:
    NotificationTest() {
        // The arguments are the program folder, program name, temporary folder, shortcut name and
        // app model id. The first test shows this: "path" is folder plus name, and the last two
        // appear as shortcutname and appmodelid.
        m_notification.Init(u"/opt/olvera23/", u"olvera23", FromUtf8(m_folder.path().string()),
                            u"Corvane Olvera 23", u"Corvane.Tech.Olvera.23");
        COVNotify::SetLauncher([this](const CString& program, const CString& argument) {
            m_launched.emplace_back(ToUtf8(program), ToUtf8(argument));
            // Returning true makes the launch count as started.
            return true;
        });
    }
    ~NotificationTest() override { COVNotify::SetLauncher(nullptr); }

    // Names of the files now in the temporary folder, in directory order.
    std::vector<std::string> transferFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    services_test::TempFolder m_folder;
    CWin10Notification m_notification;
    std::vector<std::pair<std::string, std::string>> m_launched;
};

// The temporary name starts with "ovnotify_" and ends with "_TmpMsg". The file has no XML
// declaration and uses tab indentation, and text1 holds the message as UTF-8.
TEST_F(NotificationTest, TheTransferFileCarriesTheIdentityAndTheMessage) {
    const CString path = m_notification.WriteMessage(u"Disc written \u2714", true, true);
    ASSERT_FALSE(path.IsEmpty());
    const std::string name = std::filesystem::path(ToUtf8(path)).filename().string();
    EXPECT_EQ(name.rfind("ovnotify_", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 7), "_TmpMsg") << name;

    const std::string text = services_test::readFile(ToUtf8(path));
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_NE(text.find("\n\t<win10notificationssection>"), std::string::npos) << text;
    TiXmlDocument document;
    document.Parse(text.c_str());
    TiXmlElement* section = document.RootElement()->FirstChildElement("win10notificationssection");
    ASSERT_NE(section, nullptr);
    TiXmlElement* values = section->FirstChildElement("appvalues");
    EXPECT_STREQ(values->Attribute("path"), "/opt/olvera23/olvera23");
    EXPECT_STREQ(values->Attribute("appmodelid"), "Corvane.Tech.Olvera.23");
    EXPECT_STREQ(values->Attribute("shortcutname"), "Corvane Olvera 23");
    TiXmlElement* message = section->FirstChildElement("message");
    EXPECT_STREQ(message->Attribute("text1"), "Disc written \xe2\x9c\x94");
    EXPECT_STREQ(message->Attribute("templateid"), "4");
    EXPECT_STREQ(message->Attribute("deleteFile"), "1");
}

// With the temporary flag set, each call makes a new file. Without it, both calls return the same
// path and the second call replaces the content, so the folder ends up with 3 files.
TEST_F(NotificationTest, UniqueFilesAccumulateWhileTheOneTransferFileIsReplaced) {
    const CString first = m_notification.WriteMessage(u"a", false, true);
    const CString second = m_notification.WriteMessage(u"b", false, true);
    EXPECT_NE(first, second);
    const CString fixed = m_notification.WriteMessage(u"one", false, false);
    const CString again = m_notification.WriteMessage(u"two", false, false);
    EXPECT_EQ(fixed, again);
    EXPECT_EQ(transferFiles().size(), 3u);
    EXPECT_NE(services_test::readFile(ToUtf8(again)).find("text1=\"two\""), std::string::npos);
}

// If the temporary folder is empty or does not exist, nothing is written in either mode and the
// returned path is empty.
TEST_F(NotificationTest, WithoutATemporaryFolderNoFileIsWritten) {
    CWin10Notification notification;
    notification.Init(u"/opt/olvera23/", u"olvera23", u"", u"x", u"y");
    EXPECT_TRUE(notification.WriteMessage(u"a", false, true).IsEmpty());
    notification.Init(u"/opt/olvera23/", u"olvera23", u"/nonexistent-folder/x", u"x", u"y");
    EXPECT_TRUE(notification.WriteMessage(u"a", false, true).IsEmpty());
    EXPECT_TRUE(notification.WriteMessage(u"a", false, false).IsEmpty());
}

// An empty path launches nothing and fails. Otherwise the helper is run from the program folder,
// and the path, spaces and semicolons included, arrives as one untouched argument.
TEST_F(NotificationTest, TheHelperGetsThePathAsItsOneArgument) {
    EXPECT_FALSE(m_notification.LaunchHelper(u"", u"ovnotify.exe"));
    EXPECT_TRUE(m_launched.empty());
    EXPECT_TRUE(m_notification.LaunchHelper(u"/tmp/ovnotify_a b;rm -rf x_TmpMsg", u"ovnotify.exe"));
    ASSERT_EQ(m_launched.size(), 1u);
    // The ".exe" is dropped: the program folder plus "ovnotify".
    EXPECT_EQ(m_launched[0].first, "/opt/olvera23/ovnotify");
    EXPECT_EQ(m_launched[0].second, "/tmp/ovnotify_a b;rm -rf x_TmpMsg");
}

// Support depends on the environment. An empty DBUS_SESSION_BUS_ADDRESS, with XDG_RUNTIME_DIR
// pointing at the temporary folder, gives no support, yet Activate still returns true without a
// launch. A set bus address leads to exactly one launch.
TEST_F(NotificationTest, ActivateStartsTheHelperOnlyWhenNotificationsAreSupported) {
    {
        ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "");
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", m_folder.path().string());
        EXPECT_FALSE(COVNotify::AreNotificationsSupported());
        EXPECT_TRUE(m_notification.Activate(u"/tmp/ovnotify_1_TmpMsg"));
        EXPECT_TRUE(m_launched.empty());
    }
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus");
    EXPECT_TRUE(m_notification.Activate(u"/tmp/ovnotify_1_TmpMsg"));
    ASSERT_EQ(m_launched.size(), 1u);
    EXPECT_EQ(m_launched[0].second, "/tmp/ovnotify_1_TmpMsg");
}

// "helper.exe" runs the script "helper" in that folder, which writes its first argument to a file
// beside itself. The loop polls up to 200 times, 10 ms apart, because the launch does not wait for
// the script.
TEST(NotificationSpawn, ARealHelperIsStartedWithoutAShell) {
    services_test::TempFolder folder;
    const std::string marker = folder.file("marker; echo injected");
    const std::string helper = folder.file("helper");
    services_test::writeFile(helper, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/argument\"\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    COVNotify notify;
    notify.Init(FromUtf8(folder.path().string() + "/"), u"olvera23", u"/tmp", u"x", u"y");
    ASSERT_TRUE(notify.LaunchHelper(FromUtf8(marker), u"helper.exe"));
    for (int i = 0; i < 200 && services_test::readFile(folder.file("argument")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(services_test::readFile(folder.file("argument")), marker);
    // A program that does not exist makes LaunchHelper return false.
    EXPECT_FALSE(notify.LaunchHelper(u"x", u"missing.exe"));
}

} // namespace
