// The notification program: reads the transfer file the main program wrote
// ("ovnotifyfile" / "win10notificationssection" with "appvalues" and
// "message") and shows its text as a desktop notification on the session
// bus (org.freedesktop.Notifications). Exit codes: 0 shown, 1 unreadable
// transfer file, 2 no session bus or no notification service.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gio/gio.h>
#include <tinyxml.h>

namespace {

// One desktop notification: its body text, the application name shown with it, and whether the
// transfer file is removed after reading.
struct Notification {
    std::string appName;
    std::string text;
    bool deleteFile = false;
};

bool readTransferFile(const char* path, Notification& notification) {
    TiXmlDocument document;
    if (!document.LoadFile(path, TIXML_ENCODING_UTF8)) return false;
    // The handle turns a missing root element into a null section below instead of a null
    // dereference.
    TiXmlHandle root(document.FirstChildElement("ovnotifyfile"));
    TiXmlElement* section = root.FirstChildElement("win10notificationssection").ToElement();
    if (!section) return false;
    TiXmlElement* message = section->FirstChildElement("message");
    // The message needs a "text1" attribute; without it nothing is shown. "appvalues" is optional
    // and leaves appName empty.
    if (!message || !message->Attribute("text1")) return false;
    notification.text = message->Attribute("text1");
    // Only the exact value "1" asks for deletion; any other value or no attribute keeps the file.
    notification.deleteFile = message->Attribute("deleteFile") && std::strcmp(message->Attribute("deleteFile"), "1") == 0;
    if (TiXmlElement* app = section->FirstChildElement("appvalues")) {
        if (const char* name = app->Attribute("shortcutname")) notification.appName = name;
    }
    return true;
}

// Only a regular file of our own naming is deleted, never what a link points to.
void deleteTransferFile(const char* path) {
    struct stat status {};
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // The 9 is the length of "ovnotify_", so only names starting with that prefix qualify.
    if (std::strncmp(name, "ovnotify_", 9) != 0) return;
    // lstat does not follow a symbolic link, so a link fails S_ISREG and is kept.
    if (lstat(path, &status) != 0 || !S_ISREG(status.st_mode)) return;
    unlink(path);
}

bool postNotification(const Notification& notification) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "ovnotify: no session bus: %s\n", error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // An empty name falls back to a fixed one, which also serves as the summary line.
    const char* appName = notification.appName.empty() ? "olvera23" : notification.appName.c_str();
    // Notify gets replaces-id 0 (a new notification), no icon, the name as summary, the text as
    // body, no actions or hints, and expiry -1 (the server's default); the call waits up to 5000
    // ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", appName, 0u, "", appName, notification.text.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        std::fprintf(stderr, "ovnotify: notification not shown: %s\n", error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovnotify <transfer file>\n");
        return 1;
    }
    Notification notification;
    if (!readTransferFile(argv[1], notification)) {
        std::fprintf(stderr, "ovnotify: cannot read %s\n", argv[1]);
        return 1;
    }
    // The file is removed before posting, so it is gone even when the notification fails with exit
    // code 2.
    if (notification.deleteFile) deleteTransferFile(argv[1]);
    return postNotification(notification) ? 0 : 2;
}
