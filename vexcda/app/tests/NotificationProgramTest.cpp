// The notification program against a session bus of the test's own: a
// private dbus-daemon and a recording org.freedesktop.Notifications service.
// The transfer file is written by the program's own notification code.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "peru/utfConversion.h"
#include "tempFolderTestSupport.h"
#include "vexcda/services/CWin10Notification.h"

// After the Windows-layer headers: GLib defines TRUE and FALSE as macros.
#include <gio/gio.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method></interface></node>";

struct Posted {
    std::string appName;
    std::string summary;
    std::string body;
};

// A dbus-daemon of the test with the notification service on it.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon) return;
        char line[512] = {};
        if (fgets(line, sizeof line, daemon)) m_address = std::string(line, strcspn(line, "\n"));
        if (fgets(line, sizeof line, daemon)) m_pid = std::atoi(line);
        pclose(daemon);
        if (m_address.empty()) return;
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_connection = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!m_connection) return;
        m_node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable{&PrivateSessionBus::call, nullptr, nullptr, {}};
        m_registration = g_dbus_connection_register_object(m_connection, "/org/freedesktop/Notifications",
                                                           m_node->interfaces[0], &vtable, this, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
    }
    ~PrivateSessionBus() {
        if (m_connection) {
            g_dbus_connection_unregister_object(m_connection, m_registration);
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        if (m_node) g_dbus_node_info_unref(m_node);
        if (m_context) {
            while (g_main_context_iteration(m_context, FALSE)) {
            }
            g_main_context_pop_thread_default(m_context);
            g_main_context_unref(m_context);
        }
        if (m_pid > 0) kill(m_pid, SIGTERM);
    }

    bool ready() const { return m_connection != nullptr; }
    const std::string& address() const { return m_address; }
    const std::vector<Posted>& posted() const { return m_posted; }

    // Runs the program with the environment's session bus set to ours, serving
    // the bus meanwhile; the exit code.
    int run(const std::vector<std::string>& arguments, const std::string& busAddress) {
        std::vector<std::string> environment{"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) environment.push_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> owned{OVNOTIFY_PROGRAM};
        owned.insert(owned.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : owned) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, OVNOTIFY_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            if (m_context) g_main_context_iteration(m_context, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        if (g_strcmp0(method, "Notify") != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
            return;
        }
        const gchar* appName = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &appName, nullptr, nullptr, &summary, &body, nullptr,
                      nullptr, nullptr);
        static_cast<PrivateSessionBus*>(self)->m_posted.push_back({appName, summary, body});
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    }

    std::string m_address;
    int m_pid = 0;
    GMainContext* m_context = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    guint m_registration = 0;
    std::vector<Posted> m_posted;
};

class NotificationProgram : public testing::Test {
protected:
    // A transfer file as the program writes it, in the test's folder.
    std::string transferFile(const std::u16string& text, bool deleteFile) {
        CWin10Notification notification;
        notification.Init(CString(u"/opt/olvera23/"), CString(u"olvera23"),
                          CString(peru::utf8ToWstring(folder.path().string() + "/")), CString(u"Corvane Olvera 23"),
                          CString(u"Corvane.Tech.Olvera.23"));
        return peru::wstringToUtf8(notification.WriteMessage(CString(text), deleteFile, true).str());
    }

    peru::test::TempFolder folder;
};

TEST_F(NotificationProgram, PostsTheMessageAndDeletesItsOwnTransferFile) {
    PrivateSessionBus bus;
    if (!bus.ready()) GTEST_SKIP() << "no dbus-daemon";
    const std::string file = transferFile(u"Burning finished: 1 disc \u2713", true);
    ASSERT_NE(fs::path(file).filename().string().rfind("ovnotify_", 0), std::string::npos);
    EXPECT_EQ(bus.run({file}, bus.address()), 0);
    ASSERT_EQ(bus.posted().size(), 1u);
    EXPECT_EQ(bus.posted()[0].appName, "Corvane Olvera 23");
    EXPECT_EQ(bus.posted()[0].summary, "Corvane Olvera 23");
    EXPECT_EQ(bus.posted()[0].body, "Burning finished: 1 disc \xE2\x9C\x93");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(NotificationProgram, KeepsFilesThatAreNotItsOwn) {
    PrivateSessionBus bus;
    if (!bus.ready()) GTEST_SKIP() << "no dbus-daemon";
    const std::string written = transferFile(u"Done", true);
    const std::string renamed = folder.file("user-notes.xml");
    fs::rename(written, renamed);
    EXPECT_EQ(bus.run({renamed}, bus.address()), 0);
    EXPECT_TRUE(fs::exists(renamed));
    const std::string link = folder.file("ovnotify_link");
    fs::create_symlink(renamed, link);
    EXPECT_EQ(bus.run({link}, bus.address()), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(renamed));
    const std::string kept = transferFile(u"Kept", false);
    EXPECT_EQ(bus.run({kept}, bus.address()), 0);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(bus.posted().size(), 3u);
}

TEST_F(NotificationProgram, WithoutABusOrAReadableFileNothingIsShown) {
    PrivateSessionBus bus;
    if (!bus.ready()) GTEST_SKIP() << "no dbus-daemon";
    const std::string file = transferFile(u"Done", false);
    EXPECT_EQ(bus.run({file}, "unix:path=" + folder.file("no-bus")), 2);
    EXPECT_EQ(bus.run({folder.file("missing")}, bus.address()), 1);
    const std::string notXml = folder.file("ovnotify_bad");
    std::FILE* out = std::fopen(notXml.c_str(), "w");
    std::fputs("<ovnotifyfile><other/></ovnotifyfile>", out);
    std::fclose(out);
    EXPECT_EQ(bus.run({notXml}, bus.address()), 1);
    EXPECT_EQ(bus.run({}, bus.address()), 1);
    EXPECT_TRUE(bus.posted().empty());
}

} // namespace
