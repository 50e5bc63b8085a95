/*
 * Wraps one disk entry. The constructor reads its record once from the file URI's path, and the
 * getters answer from that record without going back to disk. The setters write to disk through
 * m_uri, then update the record to match what was written.
 */
#include "peru/win32/CFileSystemFileObject.h"

#include "peru/CFileNotFoundError.h"
#include "peru/IFileType.h"
#include "peru/IFileTypesManager.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/win32Errors.h"
#include "diskEntries.h"

namespace peru::win32 {

namespace {

// The entry's name on disk: the last path segment; "/" for the root.
std::string nameOfPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return path;
    return path.substr(slash + 1);
}

} // namespace

// Throws with readDiskEntry's errno when the entry cannot be read, so a constructed object holds a
// filled record. The name comes from the original path, and the record is read from the path
// without final slashes.
CFileSystemFileObject::CFileSystemFileObject(const P<IURI>& uri) : m_record(std::make_unique<DiskEntryRecord>()) {
    std::string path = requiredDiskPath(uri);
    const std::string name = nameOfPath(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const int error = readDiskEntry(path, name, *m_record);
    if (error != 0) throwErrnoError(error, String(), uri.get());
    m_uri = uri->clone();
}

CFileSystemFileObject::~CFileSystemFileObject() = default;

// Every container query follows this directory bit from the construction-time record; later
// changes on disk are not seen.
bool CFileSystemFileObject::isFolder() {
    return (m_record->attributes & DISK_ATTRIBUTE_DIRECTORY) != 0;
}

bool CFileSystemFileObject::isFile() {
    return !isFolder();
}

bool CFileSystemFileObject::isContainer() {
    return isFolder();
}

bool CFileSystemFileObject::canContainFolders() {
    return isFolder();
}

bool CFileSystemFileObject::canContainFiles() {
    return isFolder();
}

String CFileSystemFileObject::getName() {
    return m_record->name;
}

int64_t CFileSystemFileObject::getSize() {
    return m_record->size;
}

int64_t CFileSystemFileObject::getLastAccessTimeMicros() {
    return m_record->lastAccessMicros;
}

int64_t CFileSystemFileObject::getModifiedTimeMicros() {
    return m_record->modifiedMicros;
}

int64_t CFileSystemFileObject::getCreatedTimeMicros() {
    return m_record->createdMicros;
}

void CFileSystemFileObject::setCreatedTimeMicros(int64_t micros) {
    writeFileCreatedTime(m_uri, micros);
    // The record is updated only after the write returns, so a throwing write leaves it unchanged.
    m_record->createdMicros = micros;
}

uint32_t CFileSystemFileObject::getAttributes() {
    return fileObjectAttributes(m_record->attributes);
}

void CFileSystemFileObject::setAttributes(uint32_t attributes) {
    // Stores the attribute word that writeFileAttributes returns, not the argument.
    m_record->attributes = writeFileAttributes(m_uri, attributes);
}

P<IURI> CFileSystemFileObject::getURI() {
    return m_uri;
}

P<IURI> CFileSystemFileObject::getIcon(bool) {
    return nullptr;
}

// Looks up the type by extension through the global file-types manager. No extension, or no known
// type, gives a null String.
String CFileSystemFileObject::getTypeDescription() {
    const String extension = m_uri->getExtension();
    if (extension->isNull() || extension->isEmpty()) return String();
    const P<IFileType> type = getGlobalObject<IFileTypesManager>()->getFileType(extension);
    return type ? type->getDescription() : String();
}

} // namespace peru::win32
