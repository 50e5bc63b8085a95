/*
 * Finds the user's home, the XDG base folders and the XDG user folders. homeFolder reads HOME or
 * the passwd entry. xdgBaseFolder prefers an absolute variable and otherwise joins the home with a
 * default. userDirFolder reads user-dirs.dirs in the config base folder, parses it with
 * parseUserDirs and returns a key's folder only when that folder exists. Every path goes through
 * normalizedPath.
 */
#include "userFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace peru::win32 {

namespace {

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The shell-quoted value at the start of the text: a double-quoted string
// with backslash escapes, else a bare word up to blank or comment.
std::optional<std::string> readValue(const std::string& text) {
    std::string value;
    // An unquoted value ends at the first blank, "#" or carriage return; an empty text gives an
    // empty value.
    if (text.empty() || text[0] != '"') {
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '#' || c == '\r') break;
            value += c;
        }
        return value;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return value;
        // A backslash takes the next character literally, so \" adds a quote; a lone backslash at
        // the very end is kept as it is.
        if (c == '\\' && i + 1 < text.size()) {
            value += text[++i];
        } else {
            value += c;
        }
    }
    return std::nullopt;  // no closing quote
}

std::optional<std::string> resolveValue(const std::string& value, const std::string& home) {
    static const std::string HOME_BRACED = "${HOME}";
    static const std::string HOME_PLAIN = "$HOME";
    for (const std::string* prefix : {&HOME_BRACED, &HOME_PLAIN}) {
        // "${HOME}" is tried before "$HOME"; "$HOME/Music" with home "/home/u" gives
        // "/home/u/Music", while "$HOMEX" fails below because its rest does not start with "/".
        if (value.compare(0, prefix->size(), *prefix) != 0) continue;
        const std::string rest = value.substr(prefix->size());
        // A bare "$HOME" leaves an empty rest and resolves to the home folder itself, which
        // parseUserDirs reads as switched off.
        if (!rest.empty() && rest[0] != '/') return std::nullopt;
        if (home.empty() || home[0] != '/') return std::nullopt;
        return normalizedPath(home + rest);
    }
    // Relative and empty values give nullopt.
    if (!value.empty() && value[0] == '/') return normalizedPath(value);
    return std::nullopt;
}

} // namespace

std::string normalizedPath(const std::string& absolutePath) {
    std::vector<std::string> components;
    std::istringstream in(absolutePath);
    std::string component;
    // Splitting on "/" drops empty and "." parts, and ".." at the top stays at the root;
    // "/a//b/./../c/" gives "/a/c".
    while (std::getline(in, component, '/')) {
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string result;
    for (const std::string& name : components) result += "/" + name;
    return result.empty() ? "/" : result;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return normalizedPath(home);
    // Uses a 16384-byte buffer for the passwd strings; if getpwuid_r fails or finds no entry, the
    // result is "".
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return normalizedPath(found->pw_dir);
    return "";
}

std::string xdgBaseFolder(const char* variable, const char* homeRelativeDefault) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return normalizedPath(value);
    const std::string home = homeFolder();
    if (home.empty()) return "";
    return normalizedPath(home + "/" + homeRelativeDefault);
}

std::map<std::string, std::string> parseUserDirs(const std::string& text, const std::string& home) {
    std::map<std::string, std::string> folders;
    std::istringstream in(text);
    std::string line;
    // A line with no key, without "=" right after the key, or with an unclosed quote is skipped
    // and leaves any earlier value of the key in place.
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t end = start;
        while (end < line.size() && isKeyCharacter(line[end])) ++end;
        if (end == start || end >= line.size() || line[end] != '=') continue;
        const std::string key = line.substr(start, end - start);
        const std::optional<std::string> value = readValue(line.substr(end + 1));
        if (!value) continue;
        const std::optional<std::string> folder = resolveValue(*value, home);
        // Comparing with the normalised home makes both "$HOME" and "$HOME/" switch the key off;
        // an unresolvable value also erases a value from an earlier line.
        if (!folder || *folder == normalizedPath(home.empty() ? "/" : home)) {
            folders.erase(key);
            continue;
        }
        folders[key] = *folder;
    }
    return folders;
}

bool isExistingFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> userDirFolder(const std::string& key) {
    const std::string configFolder = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (configFolder.empty()) return std::nullopt;
    // A missing file, like a missing config base folder, gives nullopt.
    std::ifstream file(configFolder + "/user-dirs.dirs", std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    const auto folders = parseUserDirs(text.str(), homeFolder());
    const auto found = folders.find(key);
    // A folder that is listed but absent from disk counts as unset.
    if (found == folders.end() || !isExistingFolder(found->second)) return std::nullopt;
    return found->second;
}

std::optional<std::string> desktopFolder() {
    return userDirFolder("XDG_DESKTOP_DIR");
}

std::string homeTrashFolder() {
    const std::string dataFolder = xdgBaseFolder("XDG_DATA_HOME", ".local/share");
    return dataFolder.empty() ? "" : normalizedPath(dataFolder + "/Trash");
}

} // namespace peru::win32
