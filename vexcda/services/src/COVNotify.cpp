/*
 * Hands notifications to a separate helper program. Init stores the folders and names, and
 * WriteAppValues adds the program's identity to a transfer document. WriteTransferFile prints that
 * document into the temporary folder, and LaunchHelper starts the helper with the file path as its
 * one argument. One launcher is shared by all instances under a lock, and a set function replaces
 * posix_spawn. Spawned helpers are never waited for; ended ones are reaped without blocking at the
 * next spawn.
 */
#include "vexcda/services/COVNotify.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "vexcda/services/textConversion.h"

extern char** environ;

namespace {

std::mutex launcherLock;
COVNotify::Launcher launcher;  // guarded by launcherLock; empty: posix_spawn

constexpr const char* TRANSFER_PREFIX = "ovnotify_";
constexpr const char* TRANSFER_SUFFIX = "_TmpMsg";

// Helpers started earlier and not yet reaped; guarded by launcherLock.
std::vector<pid_t> runningHelpers;

// Reaps the helpers that have ended, so none stays a zombie for long; the
// main program never waits for one.
void reapEndedHelpers() {
    // With WNOHANG, waitpid gives 0 for a child still running; a pid or -1 drops the entry from
    // the list.
    std::erase_if(runningHelpers, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

bool spawnHelper(const CString& program, const CString& argument) {
    const std::string path = ToUtf8(program);
    const std::string parameter = ToUtf8(argument);
    char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(parameter.c_str()), nullptr};
    // The lock serialises spawning and guards the helper list that reapEndedHelpers edits.
    std::lock_guard guard(launcherLock);
    reapEndedHelpers();
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ) != 0) return false;
    runningHelpers.push_back(child);
    return true;
}

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        // write may take fewer bytes than asked, so it loops; a 0 or negative count ends with
        // false.
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

std::string printed(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    return printer.Str();
}

} // namespace

void COVNotify::Init(const CString& programFolder, const CString& programFileName, const CString& temporaryFolder,
                     const CString& shortcutName, const CString& appModelId) {
    m_programFolder = programFolder;
    m_programFileName = programFileName;
    m_temporaryFolder = temporaryFolder;
    m_shortcutName = shortcutName;
    m_appModelId = appModelId;
}

void COVNotify::WriteAppValues(TiXmlElement& parent) const {
    auto* values = parent.LinkEndChild(new TiXmlElement("appvalues"))->ToElement();
    values->SetAttribute("path", ToUtf8(m_programFolder + m_programFileName));
    values->SetAttribute("appmodelid", ToUtf8(m_appModelId));
    values->SetAttribute("shortcutname", ToUtf8(m_shortcutName));
}

CString COVNotify::WriteTransferFile(const TiXmlDocument& document, bool useTemporaryFolder) const {
    // Without a temporary folder no file can be written, and the empty path signals failure.
    if (m_temporaryFolder.IsEmpty()) return CString();
    const std::string folder = withSlash(ToUtf8(m_temporaryFolder));
    const std::string text = printed(document);
    if (useTemporaryFolder) {
        std::string name = folder + TRANSFER_PREFIX + "XXXXXX" + TRANSFER_SUFFIX;
        // mkstemps replaces the six X's and keeps the suffix, whose length it is given, creating a
        // file whose name no other file has.
        const int fd = ::mkstemps(name.data(), static_cast<int>(std::char_traits<char>::length(TRANSFER_SUFFIX)));
        if (fd < 0) return CString();
        const bool written = writeAll(fd, text);
        // A failed write or close would leave a partial file, so it is removed.
        if (::close(fd) != 0 || !written) {
            ::unlink(name.c_str());
            return CString();
        }
        return FromUtf8(name);
    }
    // The one transfer file: written beside under a new name, then renamed
    // over the earlier one, so a reader never sees half a file.
    const std::string target = folder + TRANSFER_PREFIX + "transferfile" + TRANSFER_SUFFIX;
    // The hidden partial file sits in the same folder, so rename replaces the target in one step.
    std::string partial = folder + ".ovnotify_XXXXXX";
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) return CString();
    const bool written = writeAll(fd, text);
    if (::close(fd) != 0 || !written || std::rename(partial.c_str(), target.c_str()) != 0) {
        ::unlink(partial.c_str());
        return CString();
    }
    return FromUtf8(target);
}

bool COVNotify::LaunchHelper(const CString& parameters, const CString& programFileName) const {
    if (parameters.IsEmpty()) return false;
    CString program = programFileName;
    // A length above 4 keeps a name that is only ".exe"; for example "helper.exe" becomes
    // "helper".
    if (program.GetLength() > 4 && program.Right(4).CompareNoCase(u".exe") == 0)
        program = program.Left(program.GetLength() - 4);
    const CString path = m_programFolder + program;
    Launcher current;
    {
        std::lock_guard guard(launcherLock);
        // The launcher is copied under the lock and called outside it, so a slow launcher never
        // blocks SetLauncher or spawnHelper.
        current = launcher;
    }
    if (current) return current(path, parameters);
    return spawnHelper(path, parameters);
}

bool COVNotify::AreNotificationsSupported() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A session bus address counts as support; otherwise the bus socket under XDG_RUNTIME_DIR must
    // exist.
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void COVNotify::SetLauncher(Launcher newLauncher) {
    std::lock_guard guard(launcherLock);
    // An empty function brings back posix_spawn.
    launcher = std::move(newLauncher);
}
