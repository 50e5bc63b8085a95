/*
 * Moves an item into a freedesktop.org trash folder. moveToTrash trims trailing slashes and uses
 * the home trash when the item shares a device with the trash's parent folder. Otherwise it uses
 * ".Trash-<uid>" at the top of the item's file system. trashInto creates the files and info
 * folders and claims a free name by exclusively creating its .trashinfo file. It then renames the
 * item into files under that name, removing the info file again if the move fails.
 */
#include "trashCan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "localFileOperations.h"

namespace peru::win32 {

namespace {

std::string homeTrash() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; a relative one falls back to HOME, and a missing or
    // relative HOME gives "".
    if (dataHome && *dataHome == '/') return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return std::string();
    return std::string(home) + "/.local/share/Trash";
}

bool makeFolders(const std::string& path) {
    // Creates each prefix in turn, for example "/a" and then "/a/b" for "/a/b", and accepts ones
    // that already exist. The final check rejects a full path that exists as a file.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return localfs::isFolder(path);
    }
}

// The top folder of the file system that holds path.
std::string mountTopOf(const std::string& path) {
    struct stat info {};
    // lstat judges a symbolic link by its own device, not its target's.
    if (::lstat(path.c_str(), &info) != 0) return std::string();
    std::string current = path;
    for (;;) {
        const size_t slash = current.rfind('/');
        const std::string parent = slash == 0 || slash == std::string::npos ? "/" : current.substr(0, slash);
        struct stat parentInfo {};
        if (::stat(parent.c_str(), &parentInfo) != 0) return std::string();
        // Walks up until the parent lies on another device; the last path still on the item's
        // device is the top. For example, "/mnt/usb/a/b" with a volume mounted at /mnt/usb gives
        // "/mnt/usb".
        if (parentInfo.st_dev != info.st_dev) return current;
        if (parent == "/") return parent;
        current = parent;
    }
}

std::string escapedPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : path) {
        // Keeps letters, digits, "/" and "-_.~". Every other byte, including each byte of
        // multi-byte UTF-8, becomes %XX, so a space becomes "%20".
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

int trashInto(const std::string& trash, const std::string& path, const std::string& recordedPath) {
    // errno can be zero when makeFolders failed only because the path exists as a non-folder, and
    // EACCES is returned in that case.
    if (!makeFolders(trash + "/files") || !makeFolders(trash + "/info")) return errno ? errno : EACCES;
    const size_t slash = path.rfind('/');
    const std::string base = path.substr(slash + 1);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // Local time without a zone, in the form the DeletionDate line uses.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record = "[Trash Info]\nPath=" + escapedPath(recordedPath) + "\nDeletionDate=" + stamp + "\n";
    // Tries the names base, base.2, base.3 and so on up to base.999, then gives up with EEXIST.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const std::string infoPath = trash + "/info/" + name + ".trashinfo";
        // The info file claims the name, as the specification asks.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Another trashed item already holds this name, so the next suffix is tried.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        const bool closed = ::close(fd) == 0;
        int error = written && closed ? 0 : EIO;
        // renameNoReplace never overwrites an entry in files. If the name is taken there, the
        // claimed info file is dropped and the next suffix is tried.
        if (error == 0 && localfs::renameNoReplace(path.c_str(), (trash + "/files/" + name).c_str()) != 0) {
            if (errno == EEXIST) {
                ::unlink(infoPath.c_str());
                continue;
            }
            error = errno;
        }
        // Any failure removes the info file, so no record is left pointing at an item that was not
        // moved.
        if (error != 0) ::unlink(infoPath.c_str());
        return error;
    }
    return EEXIST;
}

} // namespace

int moveToTrash(const std::string& itemPath) {
    std::string path = itemPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path[0] != '/' || path == "/") return EINVAL;
    if (!localfs::existsAnyKind(path)) return ENOENT;
    const std::string home = homeTrash();
    if (!home.empty()) {
        struct stat item {};
        struct stat trashParent {};
        const size_t slash = home.rfind('/');
        // Creates the trash's parent folder so that stat can succeed on a fresh account; the
        // result is ignored because stat decides.
        makeFolders(home.substr(0, slash));
        if (::lstat(path.c_str(), &item) == 0 && ::stat(home.substr(0, slash).c_str(), &trashParent) == 0 &&
            item.st_dev == trashParent.st_dev) {
            return trashInto(home, path, path);
        }
    }
    const std::string top = mountTopOf(path);
    // An item that is itself the top of its volume cannot be moved into that volume's trash, so
    // EXDEV is returned.
    if (top.empty() || top == path) return EXDEV;
    const std::string trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(::getuid());
    // The recorded path is relative to the volume top, so "/mnt/usb/a/b" records "a/b"; on the
    // root volume only the leading slash is dropped.
    const std::string relative = path.substr(top == "/" ? 1 : top.size() + 1);
    return trashInto(trash, path, relative);
}

} // namespace peru::win32
