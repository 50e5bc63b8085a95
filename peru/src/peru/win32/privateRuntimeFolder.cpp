/*
 * Finds or creates a per-user folder of the given kind. With XDG_RUNTIME_DIR set and non-empty,
 * the folder sits directly inside it. Otherwise a folder under /tmp named after the effective user
 * id holds one subfolder per kind, and both levels are checked. Any failed check gives an empty
 * string.
 */
#include "peru/win32/privateRuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace peru::win32 {

namespace {

// Makes the folder 0700 when missing and checks that it is a folder of ours
// that nobody else may enter.
bool ensurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the folder fails the S_ISDIR
    // test.
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // Group or other permission bits are cleared rather than refused; mode 0755, for example, is
    // reset to 0700.
    return (info.st_mode & 0077) == 0 || ::chmod(path.c_str(), 0700) == 0;
}

} // namespace

std::string getPrivateRuntimeFolder(const std::string& kind) {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir && *runtimeDir) {
        const std::string folder = std::string(runtimeDir) + "/corvane-" + kind;
        return ensurePrivateFolder(folder) ? folder : std::string();
    }
    // Both this folder and the kind subfolder must pass the same checks.
    const std::string userFolder = "/tmp/corvane-" + std::to_string(::geteuid());
    if (!ensurePrivateFolder(userFolder)) return {};
    const std::string folder = userFolder + "/" + kind;
    return ensurePrivateFolder(folder) ? folder : std::string();
}

} // namespace peru::win32
