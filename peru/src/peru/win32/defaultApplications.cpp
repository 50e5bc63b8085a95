/*
 * Finds the program that opens a file, following the freedesktop association rules.
 * findOpeningProgram maps the file's extension to a MIME type and walks the association lists in
 * order. For each desktop id listed under Default Applications, it finds the desktop file, takes
 * the first word of its Exec line and resolves that word to an executable path. The first id that
 * resolves wins. Any miss along the way, such as an unreadable file, a missing key or a program
 * that is not there, moves on to the next id.
 */
#include "defaultApplications.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "peru/CMimeTypeTable.h"

namespace peru::win32 {

namespace {

std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so its fallback is used.
    return value && *value ? std::string(value) : fallback;
}

std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        // Empty parts are dropped, so "a::b:" gives a and b.
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of key in section of a desktop-style key file, "" when absent.
std::string keyFileValue(const std::string& filePath, const std::string& section, const std::string& key) {
    std::ifstream file(filePath);
    bool inSection = false;
    // A missing or unreadable file reads no lines and gives "". Comment lines are skipped, and a
    // section header must match exactly after trimming. The first matching key wins, and a
    // localized key such as Exec[de] never matches Exec.
    for (std::string line; std::getline(file, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inSection = line == "[" + section + "]";
            continue;
        }
        const auto equals = line.find('=');
        if (inSection && equals != std::string::npos && trimmed(line.substr(0, equals)) == key) {
            return trimmed(line.substr(equals + 1));
        }
    }
    return {};
}

std::string homeFolder() {
    return environmentOr("HOME", "/");
}

std::vector<std::string> applicationFolders() {
    // The user's data folder comes first, so the user's desktop files are found before the
    // system's.
    std::vector<std::string> folders{environmentOr("XDG_DATA_HOME", homeFolder() + "/.local/share") +
                                     "/applications"};
    for (const std::string& folder :
         splitList(environmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) {
        folders.push_back(folder + "/applications");
    }
    return folders;
}

// The association lists in the order the specification gives them.
std::vector<std::string> associationFiles() {
    std::vector<std::string> files{environmentOr("XDG_CONFIG_HOME", homeFolder() + "/.config") +
                                   "/mimeapps.list"};
    for (const std::string& folder : splitList(environmentOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) {
        files.push_back(folder + "/mimeapps.list");
    }
    // In each application folder, mimeapps.list is read before defaults.list.
    for (const std::string& folder : applicationFolders()) {
        files.push_back(folder + "/mimeapps.list");
        files.push_back(folder + "/defaults.list");
    }
    return files;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A desktop file id names a file in one of the application folders; a "-" in
// the id may also stand for a sub-folder.
std::string findDesktopFile(const std::string& desktopId) {
    // Ids holding a slash, and the ids "." and "..", are refused, so an id cannot reach outside
    // the application folders.
    if (desktopId.find('/') != std::string::npos || desktopId == ".." || desktopId == ".") return {};
    for (const std::string& folder : applicationFolders()) {
        const std::string path = folder + "/" + desktopId;
        if (::access(path.c_str(), R_OK) == 0) return path;
        std::string nested = desktopId;
        // Each dash is tried as a folder separator on its own. For kde-org-a.desktop the tries are
        // kde/org-a.desktop and then kde-org/a.desktop.
        for (auto dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
            nested[dash] = '/';
            if (::access((folder + "/" + nested).c_str(), R_OK) == 0) return folder + "/" + nested;
            nested[dash] = '-';
        }
    }
    return {};
}

// The program of an Exec line: its first word, quotes removed.
std::string programOfExecLine(const std::string& exec) {
    if (exec.empty()) return {};
    // An unquoted program runs to the first blank or tab, or is the whole line when there is none.
    if (exec[0] != '"') return exec.substr(0, exec.find_first_of(" \t"));
    std::string program;
    for (std::size_t i = 1; i < exec.size() && exec[i] != '"'; ++i) {
        // In a quoted program, a backslash takes the next character literally, and an unclosed
        // quote runs to the end of the line.
        if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
        program += exec[i];
    }
    return program;
}

std::string resolveProgram(const std::string& program) {
    if (program.empty()) return {};
    // An absolute path must be an executable regular file, and a relative path holding a slash is
    // refused. A bare name is searched in each folder of PATH, by default /usr/bin:/bin.
    if (program[0] == '/') return isExecutableFile(program) ? program : std::string();
    if (program.find('/') != std::string::npos) return {};
    for (const std::string& folder : splitList(environmentOr("PATH", "/usr/bin:/bin"), ':')) {
        const std::string candidate = folder + "/" + program;
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

std::string extensionOf(const std::string& filePath) {
    const auto slash = filePath.rfind('/');
    const auto dot = filePath.rfind('.');
    // A dot before the last slash belongs to a folder, so /a.d/file has no extension. The result
    // keeps its dot, as in .txt.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return filePath.substr(dot);
}

} // namespace

std::string findOpeningProgram(const std::string& filePath) {
    // A file without an extension passes "" to the MIME table. An empty type ends the search.
    const std::string mimeType = CMimeTypeTable().getMimeType(extensionOf(filePath));
    if (mimeType.empty()) return {};
    for (const std::string& listFile : associationFiles()) {
        for (const std::string& desktopId : splitList(keyFileValue(listFile, "Default Applications", mimeType), ';')) {
            const std::string desktopFile = findDesktopFile(desktopId);
            if (desktopFile.empty()) continue;
            const std::string program =
                resolveProgram(programOfExecLine(keyFileValue(desktopFile, "Desktop Entry", "Exec")));
            if (!program.empty()) return program;
        }
    }
    return {};
}

} // namespace peru::win32
