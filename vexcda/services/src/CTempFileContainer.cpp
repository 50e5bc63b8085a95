/*
 * Tracks temporary files in memory and records each one as a value, named by its path, under a
 * registry key of the current user. On destruction it deletes every tracked file and removes its
 * record. ProcessRecordedFiles deletes recorded files that this container does not track, with
 * their records. The set is guarded by m_lock, while record's registry calls run outside it.
 */
#include "vexcda/services/CTempFileContainer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <registry/registry.h>

#include "vexcda/services/textConversion.h"

namespace {

// Deletes a regular file; anything else under the name stays.
void deleteRegularFile(const CString& path) {
    const std::string file = ToUtf8(path);
    struct stat status;
    // lstat does not follow links, so a symbolic link is not a regular file here and neither the
    // link nor its target is removed.
    if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(file.c_str());
}

// Collects value names until enumeration reports anything other than success.
std::vector<CString> recordedPaths(HKEY key) {
    std::vector<CString> paths;
    for (DWORD index = 0;; ++index) {
        char16_t name[16384];
        DWORD length = sizeof name / sizeof name[0];
        if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        paths.emplace_back(name, int(length));
    }
    return paths;
}

} // namespace

CTempFileContainer::CTempFileContainer(const CString& keyPath) : m_keyPath(keyPath) {}

CTempFileContainer::~CTempFileContainer() {
    for (const std::u16string& path : m_files) {
        deleteRegularFile(CString(path));
        record(CString(path), false);
    }
}

// Records this container does not track are treated as leftovers: the file is deleted and its
// record removed. A key that cannot be opened leaves everything in place.
void CTempFileContainer::ProcessRecordedFiles() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (const CString& path : recordedPaths(key)) {
        if (HasFile(path)) continue;
        deleteRegularFile(path);
        RegDeleteValueW(key, path);
    }
    RegCloseKey(key);
}

// Trailing slashes collapse to one: "/tmp//" becomes "/tmp/", and "///" and "/" become "/". An
// empty path stays empty.
void CTempFileContainer::SetFolder(const CString& path) {
    CString folder = path;
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'/') folder = folder.Left(folder.GetLength() - 1);
    if (!folder.IsEmpty() && folder != u"/") folder += u'/';
    m_folder = folder;
}

void CTempFileContainer::AddFile(const CString& path) {
    if (path.IsEmpty()) return;
    {
        std::lock_guard guard(m_lock);
        // A path already tracked is ignored, so it is recorded only once.
        if (!m_files.insert(path.str()).second) return;
    }
    record(path, true);
}

void CTempFileContainer::RemoveFile(const CString& path) {
    {
        std::lock_guard guard(m_lock);
        if (m_files.erase(path.str()) == 0) return;
    }
    record(path, false);
}

bool CTempFileContainer::HasFile(const CString& path) const {
    std::lock_guard guard(m_lock);
    return m_files.count(path.str()) != 0;
}

// Adding stores a DWORD of 1 under the path's name; removing deletes that value. Registry failures
// are ignored.
void CTempFileContainer::record(const CString& path, bool add) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    if (add) {
        const DWORD one = 1;
        RegSetValueExW(key, path, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    } else {
        RegDeleteValueW(key, path);
    }
    RegCloseKey(key);
}
