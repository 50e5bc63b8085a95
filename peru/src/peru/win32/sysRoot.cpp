/*
 * Keeps a process-wide root folder, "/" by default, under which absolute system paths are looked
 * up. Files, first lines, folder listings and link targets are all read through that root.
 * setSysRoot and sysRoot share the root string under a mutex. The read helpers fetch the root
 * afresh on each call through sysPath, so a change applies to the next read.
 */
#include "peru/win32/sysRoot.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace peru::win32 {

namespace {

std::mutex rootLock;
std::string currentRoot = "/"; // guarded by rootLock

} // namespace

std::string sysRoot() {
    std::lock_guard<std::mutex> guard(rootLock);
    return currentRoot;
}

void setSysRoot(const std::string &root) {
    std::string normalised = root.empty() ? std::string("/") : root;
    // The root always ends in "/" so that sysPath can append a path whose leading slashes are
    // removed; an empty root becomes "/".
    if (normalised.back() != '/') normalised += '/';
    std::lock_guard<std::mutex> guard(rootLock);
    currentRoot = normalised;
}

std::string sysPath(const std::string &absolutePath) {
    const size_t start = absolutePath.find_first_not_of('/');
    // For example, root "/tmp/r/" and "//etc/os-release" give "/tmp/r/etc/os-release"; a path made
    // only of slashes maps to the root itself.
    return sysRoot() + (start == std::string::npos ? std::string() : absolutePath.substr(start));
}

std::optional<std::string> readSysFile(const std::string &absolutePath) {
    std::ifstream in(sysPath(absolutePath), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // bad() catches a read error after a successful open; a file read to its end returns its
    // content, even when that is empty.
    if (in.bad()) return std::nullopt;
    return content.str();
}

std::optional<std::string> readSysLine(const std::string &absolutePath) {
    std::optional<std::string> content = readSysFile(absolutePath);
    if (!content) return std::nullopt;
    // Without a newline, find returns npos and substr keeps the whole content before trailing
    // blanks are trimmed.
    std::string line = content->substr(0, content->find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

std::vector<std::string> listSysFolder(const std::string &absolutePath) {
    std::vector<std::string> names;
    DIR *folder = opendir(sysPath(absolutePath).c_str());
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (!folder) return names;
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    // Sorted so that the result does not depend on the order in which readdir returns entries.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> readSysLink(const std::string &absolutePath) {
    std::string target(4096, '\0');
    const ssize_t length = readlink(sysPath(absolutePath).c_str(), target.data(), target.size());
    // readlink neither terminates nor reports truncation, so a length that fills the whole
    // 4096-byte buffer counts as failure.
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return std::nullopt;
    target.resize(static_cast<size_t>(length));
    return target;
}

} // namespace peru::win32
