/*
 * Presents one shell namespace item as a file object. setItem reads the item's attributes and
 * display names from its parent CShellFolder and builds the item's URIs. It prefers a file URI
 * when the item has a file system path and otherwise uses the shell URI built from the absolute ID
 * list. Size and times are fetched lazily, once, through a CFileSystemFileObject on the file URI.
 * Icons are fetched per open or closed state and cached. Setters need the file URI and throw
 * CReadOnlyError for items without one.
 */
#include "peru/win32/CShellFileObject.h"

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CReadOnlyError.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/CFileSystemFileObject.h"
#include "diskEntries.h"

namespace peru::win32 {

namespace {

// The attribute bits asked of the folder; setItem's return value also depends only on these.
constexpr uint32_t ITEM_ATTRIBUTE_MASK =
    SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_BROWSABLE | SFGAO_HIDDEN | SFGAO_READONLY;

} // namespace

CShellFileObject::CShellFileObject() = default;

CShellFileObject::CShellFileObject(const P<CShellFolder>& folder, const CItemIDList& item) { setItem(folder, item); }

bool CShellFileObject::setItem(const P<CShellFolder>& folder, const CItemIDList& item) {
    m_folder = folder;
    const uint32_t attributes = folder->getAttributesOf(item, ITEM_ATTRIBUTE_MASK);
    // A folder that is also browsable is treated as a file.
    m_folderFlag = (attributes & SFGAO_FOLDER) && !(attributes & SFGAO_BROWSABLE);
    m_canContainFolders = m_folderFlag;
    // Files can be contained only by folders that are also file system ancestors.
    m_canContainFiles = m_folderFlag && (attributes & SFGAO_FILESYSANCESTOR);
    m_attributes = 0;
    if (attributes & SFGAO_HIDDEN) m_attributes |= IFileObject::ATTRIBUTE_HIDDEN;
    if (attributes & SFGAO_READONLY) m_attributes |= IFileObject::ATTRIBUTE_READ_ONLY;
    // If the in-folder name cannot be obtained, the in-folder parsing name is used instead.
    try {
        m_name = folder->getDisplayNameOf(item, SHGDN_INFOLDER);
    } catch (const CError&) {
        m_name = folder->getDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING);
    }
    // The path stays null for items outside the file system, which leaves m_fileURI null below.
    String path(null);
    if (attributes & SFGAO_FILESYSTEM) {
        path = folder->getDisplayNameOf(item, SHGDN_FORPARSING);
        // A final backslash belongs to a name here; it is no separator.
        if (m_folderFlag && !path->endsWith(String("/"))) path = path + "/";
    }
    // The absolute list is the folder's own list followed by the item, so the shell URI names the
    // item from the namespace root.
    m_item = item.clone();
    m_absolute = folder->getIDList()->clone();
    m_absolute->append(item);
    m_shellURI = shellURIFromIDList(*m_absolute, m_folderFlag);
    m_fileURI = path->isNull() ? nullptr : getGlobalObject<ISystem>()->pathToURI(path);
    m_uri = m_fileURI ? m_fileURI : m_shellURI;
    // Cached values are reset so that reusing setItem for a new item never returns the old item's
    // size, times or icons.
    m_timesRead = false;
    m_size = m_lastAccessMicros = m_modifiedMicros = m_createdMicros = -1;
    m_icon = m_openIcon = nullptr;
    m_iconRead = m_openIconRead = false;
    // False when the folder reports none of the masked attributes for the item.
    return (attributes & ITEM_ATTRIBUTE_MASK) != 0;
}

void CShellFileObject::loadTimes() {
    if (m_timesRead) return;
    // Marked as read before the attempt, so a failure is not retried and leaves -1, which means
    // unknown.
    m_timesRead = true;
    m_size = m_lastAccessMicros = m_modifiedMicros = m_createdMicros = -1;
    if (!m_fileURI) return;
    try {
        const P<CFileSystemFileObject> entry = createObject<CFileSystemFileObject>(__FILE__, __LINE__, m_fileURI);
        m_size = entry->getSize();
        m_lastAccessMicros = entry->getLastAccessTimeMicros();
        m_modifiedMicros = entry->getModifiedTimeMicros();
        m_createdMicros = entry->getCreatedTimeMicros();
    } catch (const CException&) {
        // Values already copied before the exception are discarded, so the four values are either
        // all known or all -1.
        m_size = m_lastAccessMicros = m_modifiedMicros = m_createdMicros = -1;
    }
}

bool CShellFileObject::isFolder() { return m_folderFlag; }

bool CShellFileObject::isFile() { return !m_folderFlag; }

bool CShellFileObject::isContainer() { return m_folderFlag; }

bool CShellFileObject::canContainFolders() { return m_canContainFolders; }

bool CShellFileObject::canContainFiles() { return m_canContainFiles; }

String CShellFileObject::getName() { return m_name; }

int64_t CShellFileObject::getSize() {
    loadTimes();
    return m_size;
}

int64_t CShellFileObject::getLastAccessTimeMicros() {
    loadTimes();
    return m_lastAccessMicros;
}

int64_t CShellFileObject::getModifiedTimeMicros() {
    loadTimes();
    return m_modifiedMicros;
}

int64_t CShellFileObject::getCreatedTimeMicros() {
    loadTimes();
    return m_createdMicros;
}

void CShellFileObject::setCreatedTimeMicros(int64_t micros) {
    if (!m_fileURI) throw CReadOnlyError(m_uri ? m_uri->toString() : String(null));
    writeFileCreatedTime(m_fileURI, micros);
    // The cache is updated only once times are loaded; otherwise the next loadTimes reads the new
    // value from disk.
    if (m_timesRead) m_createdMicros = micros;
}

uint32_t CShellFileObject::getAttributes() { return m_attributes; }

void CShellFileObject::setAttributes(uint32_t attributes) {
    if (!m_fileURI) throw CReadOnlyError(m_uri ? m_uri->toString() : String(null));
    // What the disk could take: hidden is a name matter outside FAT.
    m_attributes = fileObjectAttributes(writeFileAttributes(m_fileURI, attributes));
}

P<IURI> CShellFileObject::getURI() { return m_uri; }

P<IURI> CShellFileObject::getIcon(bool open) {
    // An object built by the default constructor has no folder or item, so it has no icon.
    if (!m_folder || !m_item) return nullptr;
    P<IURI>& icon = open ? m_openIcon : m_icon;
    bool& read = open ? m_openIconRead : m_iconRead;
    // The read flag also caches a null icon, so a missing icon is asked for only once per state.
    if (!read) {
        icon = m_folder->getItemIcon(*m_item, open);
        read = true;
    }
    return icon;
}

String CShellFileObject::getTypeDescription() {
    if (!m_folder || !m_item) return String(null);
    return m_folder->getItemTypeName(*m_item);
}

} // namespace peru::win32
