/*
 * Reads a pathname list file into strings, and deletes a list file only when it is a regular file,
 * not a symbolic link, whose folder resolves to a place inside the system temporary folder.
 * ReadListFile appends to entries without clearing them and leaves them untouched if loading
 * fails. Filesystem errors make the check answer false instead of throwing.
 */
#include "vexcda/app/listFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "peru/utfConversion.h"
#include "vexcda/services/CPathnameListFile.h"

namespace vexcda {

namespace {

// A component-wise prefix test that skips the empty component a trailing separator gives: /tmp/
// matches /tmp/x but not /tmpx.
bool isBelow(const std::filesystem::path& folder, const std::filesystem::path& base) {
    auto inner = folder.begin();
    for (auto part = base.begin(); part != base.end(); ++part, ++inner) {
        if (part->empty()) continue;
        if (inner == folder.end() || *inner != *part) return false;
    }
    return true;
}

} // namespace

bool ReadListFile(const std::u16string& path, std::vector<std::u16string>& entries) {
    CPathnameListFile list;
    if (!list.Load(CString(path))) return false;
    for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Entry(i).str());
    return true;
}

bool IsOwnListFile(const std::u16string& path) {
    const std::filesystem::path file(peru::wstringToUtf8(path));
    struct stat status {};
    if (file.empty() || lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::absolute(file).parent_path(), error);
    if (error) return false;
    const std::filesystem::path temporary = std::filesystem::canonical(std::filesystem::temp_directory_path(error), error);
    if (error) return false;
    return isBelow(folder, temporary);
}

bool DeleteListFileIfOurs(const std::u16string& path) {
    if (!IsOwnListFile(path)) return false;
    return unlink(peru::wstringToUtf8(path).c_str()) == 0;
}

} // namespace vexcda
