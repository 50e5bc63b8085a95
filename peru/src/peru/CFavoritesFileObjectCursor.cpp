/*
 * Cursor over the favorites array shared with the file system, whose file-object queries forward
 * to the favorite at the current index. createSubCursor opens a cursor of an underlying file
 * system for that favorite, or for the cursor's own URI when it is not on one.
 */
#include "peru/CFavoritesFileObjectCursor.h"

#include "peru/CFavoritesFileObject.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/cast.h"

namespace peru {

CFavoritesFileObjectCursor::CFavoritesFileObjectCursor(const P<IURI>& uri, const P<CArray>& favorites,
                                                       const P<CArray>& fileSystems)
    : m_favorites(favorites), m_fileSystems(fileSystems), m_uri(uri) {}

// next stops the index at the array size: starting from index 1 with 2 favorites, it moves to 2
// and returns false, and later calls stay at 2.
bool CFavoritesFileObjectCursor::next() {
    if (m_index < m_favorites->getSize()) ++m_index;
    return m_index < m_favorites->getSize();
}

// Throws CInvalidObjectStateError when the index is off the array, including after next has
// returned false.
CFavoritesFileObject& CFavoritesFileObjectCursor::current() const {
    if (m_index < 0 || m_index >= m_favorites->getSize()) {
        throw CInvalidObjectStateError(String("The favorites cursor is not on a favorite."));
    }
    return *cast<CFavoritesFileObject>(m_favorites->get(m_index));
}

// Uses the favorite's own file system first; otherwise, or when it has none, it uses the first
// registered file system that supports the URI. Returns null when none does.
P<IFileObjectCursor> CFavoritesFileObjectCursor::createSubCursor() {
    const bool onFavorite = m_index >= 0 && m_index < m_favorites->getSize();
    const P<IURI> uri = onFavorite ? current().getURI() : m_uri;
    P<IFileSystem> fileSystem = onFavorite ? current().getFileSystem() : nullptr;
    for (int i = 0; !fileSystem && i < m_fileSystems->getSize(); ++i) {
        IFileSystem* candidate = cast<IFileSystem>(m_fileSystems->get(i));
        if (candidate->supportsURI(uri)) fileSystem = candidate;
    }
    return fileSystem ? fileSystem->createCursor(uri, String(null)) : nullptr;
}

bool CFavoritesFileObjectCursor::isFolder() { return current().isFolder(); }
bool CFavoritesFileObjectCursor::isFile() { return current().isFile(); }
bool CFavoritesFileObjectCursor::isContainer() { return current().isContainer(); }
bool CFavoritesFileObjectCursor::canContainFolders() { return current().canContainFolders(); }
bool CFavoritesFileObjectCursor::canContainFiles() { return current().canContainFiles(); }
String CFavoritesFileObjectCursor::getName() { return current().getName(); }
int64_t CFavoritesFileObjectCursor::getSize() { return current().getSize(); }
int64_t CFavoritesFileObjectCursor::getLastAccessTimeMicros() { return current().getLastAccessTimeMicros(); }
int64_t CFavoritesFileObjectCursor::getModifiedTimeMicros() { return current().getModifiedTimeMicros(); }
int64_t CFavoritesFileObjectCursor::getCreatedTimeMicros() { return current().getCreatedTimeMicros(); }
// Forwards to the favorite, whose setter ignores the value.
void CFavoritesFileObjectCursor::setCreatedTimeMicros(int64_t micros) { current().setCreatedTimeMicros(micros); }
uint32_t CFavoritesFileObjectCursor::getAttributes() { return current().getAttributes(); }
void CFavoritesFileObjectCursor::setAttributes(uint32_t attributes) { current().setAttributes(attributes); }
P<IURI> CFavoritesFileObjectCursor::getURI() { return current().getURI(); }
P<IURI> CFavoritesFileObjectCursor::getIcon(bool open) { return current().getIcon(open); }
String CFavoritesFileObjectCursor::getTypeDescription() { return current().getTypeDescription(); }

} // namespace peru
