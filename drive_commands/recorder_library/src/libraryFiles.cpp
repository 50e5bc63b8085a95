/*
 * Works out the folders the library reads data from and writes settings and logs to, and replaces
 * files whole. GetLibraryFolders returns a copy of the folders set through SetLibraryFolders. When
 * none are set, it recomputes them on every call from the executable's location and the XDG base
 * variables. WriteFileReplacing writes a temporary file beside the target and renames it over the
 * target.
 */
#include "drive_commands/recorder_library/libraryFiles.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace drive_commands {
namespace {

std::mutex g_foldersLock;
std::optional<LibraryFolders> g_folders;  // guarded by g_foldersLock

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
std::string baseFolder(const char* variable, const char* homeDefault) {
    const std::string value = environment(variable);
    // Relative values are ignored, as the XDG base directory rules require; without HOME the
    // result is empty.
    if (!value.empty() && value.front() == '/')
        return value;
    const std::string home = environment("HOME");
    return home.empty() ? std::string() : home + "/" + homeDefault;
}

std::string executableFolder() {
    std::error_code error;
    // Relies on Linux /proc; if the link cannot be read, the current directory is used.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

LibraryFolders machineFolders() {
    LibraryFolders folders;
    const std::filesystem::path program = executableFolder();
    const std::filesystem::path installed = program.parent_path() / "share" / "olvera23";
    std::error_code error;
    const bool beside = std::filesystem::exists(program / "MSG", error);
    // An MSG entry beside the executable selects the executable's folder; otherwise the installed
    // share folder is used when it exists.
    folders.data = !beside && std::filesystem::exists(installed, error) ? installed.string() : program.string();
    const std::string config = baseFolder("XDG_CONFIG_HOME", ".config");
    const std::string data = baseFolder("XDG_DATA_HOME", ".local/share");
    // An empty base leaves the folder empty, which LogDeviceListLine treats as no folder.
    folders.settings = config.empty() ? std::string() : config + "/corvane";
    folders.logs = data.empty() ? std::string() : data + "/corvane/logs";
    return folders;
}

}  // namespace

LibraryFolders GetLibraryFolders() {
    std::lock_guard<std::mutex> guard(g_foldersLock);
    return g_folders ? *g_folders : machineFolders();
}

void SetLibraryFolders(const LibraryFolders* folders) {
    std::lock_guard<std::mutex> guard(g_foldersLock);
    if (folders)
        g_folders = *folders;
    else
        g_folders.reset();
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces XXXXXX and creates the file in the target's own folder, so the rename stays
    // on one file system and replaces the target in one step.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // fsync runs before the rename, so the new contents reach the disk before the name points to
    // them. A failure at any step is kept in written.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void LogDeviceListLine(const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    const std::string logs = GetLibraryFolders().logs;
    if (logs.empty())
        return;
    // Each call replaces the file with this single line, and a line longer than 1023 characters is
    // cut.
    WriteFileReplacing(logs + "/devicelist_cdr.txt", std::string(line) + "\n");
}

}  // namespace drive_commands
