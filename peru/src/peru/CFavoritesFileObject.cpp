/*
 * Snapshot of a favorite: the URI, icons, name, size, time, attributes and file-or-folder flag of
 * a target file object. These are taken either from a live target or from a value store, and save
 * writes them back under the same keys. Getters return the snapshot; the created-time and
 * attribute setters ignore their input, and all three time getters return the one stored time.
 * Only getIcon goes back to a file system, and only for some icon schemes, so the file system set
 * at construction or by setFileSystem matters there.
 */
#include "peru/CFavoritesFileObject.h"

#include "peru/CURI.h"
#include "peru/IFileType.h"
#include "peru/IFileTypesManager.h"
#include "peru/IIconFactory.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

constexpr int32_t STOCK_FOLDER_CLOSED = 3;
constexpr int32_t STOCK_FOLDER_OPEN = 4;

P<IURI> parsedURI(const String& text) {
    return createObject<CURI>(__FILE__, __LINE__, text);
}

// Null or empty text gives no icon rather than a parsed empty URI; this matches save, which writes
// an icon key only when the icon exists.
P<IURI> parsedIcon(const String& text) {
    return text->isNull() || text->isEmpty() ? nullptr : parsedURI(text);
}

bool hasScheme(const P<IURI>& uri, const char* scheme) {
    return uri && uri->isScheme(String(scheme));
}

// No URI or no extension means no file type, so getIcon and getTypeDescription fall back to
// nothing.
P<IFileType> fileTypeOf(const P<IURI>& uri) {
    if (!uri) return nullptr;
    const String extension = uri->getExtension();
    if (extension->isNull() || extension->isEmpty()) return nullptr;
    return getGlobalObject<IFileTypesManager>()->getFileType(extension);
}

} // namespace

// Each explicit argument wins over the target's value, and a name counts only when it is non-null
// and non-empty. target must not be null, because it is read for every remaining field.
CFavoritesFileObject::CFavoritesFileObject(const P<IFileSystem>& fileSystem, const String& key,
                                           const P<IFileObject>& target, const String& name, const P<IURI>& iconURI,
                                           const P<IURI>& uri)
    : m_uri(uri ? uri : target->getURI()),
      m_openIcon(iconURI ? iconURI : target->getIcon(true)),
      m_closedIcon(iconURI ? iconURI : target->getIcon(false)),
      m_name(!name->isNull() && !name->isEmpty() ? name : target->getName()),
      m_key(key),
      m_size(target->getSize()),
      m_time(target->getModifiedTimeMicros()),
      m_attributes(target->getAttributes()),
      m_isFile(target->isFile()),
      m_fileSystem(fileSystem) {}

// Keys missing from the store give null URIs and name, zero size, time and attributes, and false,
// which makes the favorite a folder. No file system is set here; CFavoritesFileSystem sets it
// afterwards.
CFavoritesFileObject::CFavoritesFileObject(const String& key, const P<IValueStore>& store)
    : m_uri(parsedURI(store->getString(String("uri"), String(null)))),
      m_openIcon(parsedIcon(store->getString(String("iconuri-open"), String(null)))),
      m_closedIcon(parsedIcon(store->getString(String("iconuri-closed"), String(null)))),
      m_name(store->getString(String("name"), String(null))),
      m_key(key),
      m_size(store->getInt64(String("size"), 0)),
      m_time(store->getInt64(String("time"), 0)),
      m_attributes(static_cast<uint32_t>(store->getInt(String("attributes"), 0))),
      m_isFile(store->getBool(String("file"), false)) {}

String CFavoritesFileObject::getKey() { return m_key; }

void CFavoritesFileObject::save(const P<IValueStore>& store) {
    store->setString(String("uri"), m_uri ? m_uri->toString() : String(null));
    if (m_openIcon) store->setString(String("iconuri-open"), m_openIcon->toString());
    if (m_closedIcon) store->setString(String("iconuri-closed"), m_closedIcon->toString());
    store->setString(String("name"), m_name);
    store->setInt64(String("time"), m_time);
    store->setBool(String("file"), m_isFile);
    store->setInt64(String("size"), m_size);
    store->setInt(String("attributes"), static_cast<int32_t>(m_attributes));
}

P<IFileSystem> CFavoritesFileObject::getFileSystem() { return m_fileSystem; }
void CFavoritesFileObject::setFileSystem(const P<IFileSystem>& fileSystem) { m_fileSystem = fileSystem; }

bool CFavoritesFileObject::isFolder() { return !m_isFile; }
bool CFavoritesFileObject::isFile() { return m_isFile; }
bool CFavoritesFileObject::isContainer() { return !m_isFile; }
bool CFavoritesFileObject::canContainFolders() { return true; }
bool CFavoritesFileObject::canContainFiles() { return true; }
String CFavoritesFileObject::getName() { return m_name; }
int64_t CFavoritesFileObject::getSize() { return m_size; }
int64_t CFavoritesFileObject::getLastAccessTimeMicros() { return m_time; }
int64_t CFavoritesFileObject::getModifiedTimeMicros() { return m_time; }
int64_t CFavoritesFileObject::getCreatedTimeMicros() { return m_time; }
void CFavoritesFileObject::setCreatedTimeMicros(int64_t) {}
uint32_t CFavoritesFileObject::getAttributes() { return m_attributes; }
void CFavoritesFileObject::setAttributes(uint32_t) {}
P<IURI> CFavoritesFileObject::getURI() { return m_uri; }

// Icons with the winsysicon or winhandle scheme are fetched again from the file system when the
// favorite's URI is file or shellid; with any other URI scheme such an icon is returned as stored.
// When no fresh icon is found, or none was stored, folders get the stock folder icon for the open
// state, and files get their extension's file-type icon or null.
P<IURI> CFavoritesFileObject::getIcon(bool open) {
    const P<IURI>& stored = open ? m_openIcon : m_closedIcon;
    const bool processBound = hasScheme(stored, "winsysicon") || hasScheme(stored, "winhandle");
    if (processBound && (hasScheme(m_uri, "file") || hasScheme(m_uri, "shellid"))) {
        if (const P<IFileObject> target = m_fileSystem ? m_fileSystem->getFileObject(m_uri) : nullptr) {
            return target->getIcon(open);
        }
    } else if (stored) {
        return stored;
    }
    if (!m_isFile) {
        return getGlobalObject<IIconFactory>()->getStandardIconURI(open ? STOCK_FOLDER_OPEN : STOCK_FOLDER_CLOSED);
    }
    const P<IFileType> fileType = fileTypeOf(m_uri);
    return fileType ? fileType->getIconURI() : nullptr;
}

String CFavoritesFileObject::getTypeDescription() {
    const P<IFileType> fileType = fileTypeOf(m_uri);
    return fileType ? fileType->getDescription() : String(null);
}

} // namespace peru
