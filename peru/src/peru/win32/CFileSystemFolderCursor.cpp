/*
 * Lists a folder once at construction: names matching the pattern are sorted, and each entry's
 * record is read when the cursor moves onto it. The constructor already reads the first readable
 * entry, so the first next() only reports it. Getters throw until next() has returned true. getURI
 * resolves the entry name against m_folder, and createSubCursor opens an unfiltered cursor on that
 * URI.
 */
#include "peru/win32/CFileSystemFolderCursor.h"

#include <dirent.h>

#include <algorithm>

#include "peru/CError.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "diskEntries.h"
#include "localPaths.h"
#include "pathText.h"

namespace peru::win32 {

namespace {

// Entry URIs are resolved against the folder, so the folder URI must end
// with "/" or the entry would replace the folder's own last segment.
P<IURI> folderForm(const P<IURI>& folder) {
    if (!folder || folder->isFolder() || folder->isEmpty()) return folder ? folder->clone() : P<IURI>();
    const String text = folder->toString();
    return createObject<CURI>(__FILE__, __LINE__, String(text + "/"));
}

// An empty or unopenable path gives no names rather than an error.
std::vector<std::string> listNames(const std::string& folderPath, const String& pattern) {
    std::vector<std::string> names;
    if (folderPath.empty()) return names;
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (matchesWildcard(pattern, fromUtf8(name))) names.push_back(name);
    }
    ::closedir(folder);
    // std::sort on std::string orders by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

CFileSystemFolderCursor::CFileSystemFolderCursor(const P<IURI>& folder, const String& pattern)
    : m_folder(folderForm(folder)), m_record(std::make_unique<DiskEntryRecord>()) {
    m_folderPath = m_folder ? localPathOf(m_folder.get()) : std::string();
    // The path ends with "/" so that a name can be appended directly.
    if (!m_folderPath.empty() && m_folderPath.back() != '/') m_folderPath += '/';
    m_names = listNames(m_folderPath, pattern);
    // False here means the folder had no readable matching entry.
    m_valid = moveToReadableEntry();
}

CFileSystemFolderCursor::~CFileSystemFolderCursor() = default;

bool CFileSystemFolderCursor::moveToReadableEntry() {
    // Entries removed since the folder was read are passed over.
    while (m_nextName < m_names.size()) {
        const std::string& name = m_names[m_nextName++];
        // A name whose entry can no longer be read is skipped, and the index moves past it either
        // way.
        if (readDiskEntry(m_folderPath + name, name, *m_record) == 0) return true;
    }
    return false;
}

bool CFileSystemFolderCursor::next() {
    if (m_firstPending) {
        m_firstPending = false;
        return m_valid;
    }
    if (!m_valid) return false;
    m_valid = moveToReadableEntry();
    return m_valid;
}

const DiskEntryRecord& CFileSystemFolderCursor::current() const {
    // Throws before the first next() and after the end has been reached.
    if (m_firstPending || !m_valid) throw CError(String("The cursor has no current entry."));
    return *m_record;
}

P<IFileObjectCursor> CFileSystemFolderCursor::createSubCursor() {
    if (!isFolder()) throw CError(String("The file object is not a folder."));
    // Uses no pattern, so the sub-cursor lists every name.
    return createFolderCursor(getURI());
}

bool CFileSystemFolderCursor::isFolder() {
    return (current().attributes & DISK_ATTRIBUTE_DIRECTORY) != 0;
}

bool CFileSystemFolderCursor::isFile() {
    return !isFolder();
}

bool CFileSystemFolderCursor::isContainer() {
    return isFolder();
}

bool CFileSystemFolderCursor::canContainFolders() {
    return isFolder();
}

bool CFileSystemFolderCursor::canContainFiles() {
    return isFolder();
}

String CFileSystemFolderCursor::getName() {
    return current().name;
}

int64_t CFileSystemFolderCursor::getSize() {
    return current().size;
}

int64_t CFileSystemFolderCursor::getLastAccessTimeMicros() {
    return current().lastAccessMicros;
}

int64_t CFileSystemFolderCursor::getModifiedTimeMicros() {
    return current().modifiedMicros;
}

int64_t CFileSystemFolderCursor::getCreatedTimeMicros() {
    return current().createdMicros;
}

void CFileSystemFolderCursor::setCreatedTimeMicros(int64_t micros) {
    writeFileCreatedTime(getURI(), micros);
    // Updates only the current record; moving on replaces it.
    m_record->createdMicros = micros;
}

uint32_t CFileSystemFolderCursor::getAttributes() {
    return fileObjectAttributes(current().attributes);
}

void CFileSystemFolderCursor::setAttributes(uint32_t attributes) {
    const uint32_t word = writeFileAttributes(getURI(), attributes);
    m_record->attributes = word;
}

P<IURI> CFileSystemFolderCursor::getURI() {
    const DiskEntryRecord& entry = current();
    String path = entry.name;
    if (entry.attributes & DISK_ATTRIBUTE_DIRECTORY) path = path + "/";
    // A relative reference whose first segment holds ":" would read as a
    // scheme; "./" keeps it a path.
    if (toWide(entry.name).find(u':') != std::u16string::npos) path = String("./") + path;
    const CURI reference{null, path, null, null, null, null, null};
    return createObject<CURI>(__FILE__, __LINE__, *m_folder, reference);
}

P<IURI> CFileSystemFolderCursor::getIcon(bool) {
    return nullptr;
}

String CFileSystemFolderCursor::getTypeDescription() {
    return String();
}

P<CFileSystemFolderCursor> createFolderCursor(const P<IURI>& folder) {
    return createObject<CFileSystemFolderCursor>(__FILE__, __LINE__, folder, String());
}

} // namespace peru::win32
