/*
 * A file system whose entries are favorites pointing into the file systems passed at construction.
 * Favorites are persisted in a value store, one sub-store per favorite under a GUID key. The first
 * use of the store seeds user folders of four kinds, and later starts rebuild favorites from the
 * sub-stores. The list is kept sorted by name. Operations on a URI that is not a favorite go to
 * the first registered file system supporting it, and volume queries combine all file systems.
 */
#include "peru/CFavoritesFileSystem.h"

#include <exception>

#include "peru/CConstArray.h"
#include "peru/CException.h"
#include "peru/CFavoritesFileObject.h"
#include "peru/CFavoritesFileObjectCursor.h"
#include "peru/IFileSystemManager.h"
#include "peru/IGUID.h"
#include "peru/IGUIDFactory.h"
#include "peru/IIconFactory.h"
#include "peru/ISystem.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

constexpr int32_t STOCK_FAVORITES = 7;
// Access modes handed to getSubStore: loading opens sub-stores with READ, adding favorites with
// READ_WRITE.
constexpr int32_t READ = 1;
constexpr int32_t READ_WRITE = 3;
// Pictures, music, videos and documents, in this order.
constexpr int32_t DEFAULT_FOLDER_KINDS[] = {3, 1, 2, 4};

const String FIRST_START("firststart");

// URIs match by their full text; a missing URI matches nothing.
bool sameText(const P<IURI>& a, const P<IURI>& b) {
    return a && b && a->toString() == b->toString();
}

// Orders favorites by name for CArray::sort; the context pointer is unused.
int compareByName(const P<IBase>& a, const P<IBase>& b, void*) {
    const String nameA = cast<CFavoritesFileObject>(a.get())->getName();
    const String nameB = cast<CFavoritesFileObject>(b.get())->getName();
    return nameA->compareTo(nameB.get());
}

} // namespace

// File systems are copied in enumeration order, which decides findFileSystem's first match. They
// must be in place before loadFavorites binds each favorite to one.
CFavoritesFileSystem::CFavoritesFileSystem(const P<IConstEnum>& fileSystems, const P<IValueStore>& store)
    : m_favorites(CArray::create(__FILE__, __LINE__, 10)),
      m_fileSystems(CArray::create(__FILE__, __LINE__, 10)),
      m_store(store) {
    while (fileSystems && fileSystems->hasMoreElements()) {
        const PC<IBase> element = fileSystems->nextConst();
        m_fileSystems->add(const_cast<IFileSystem*>(cast<IFileSystem>(element.get())));
    }
    loadFavorites();
}

void CFavoritesFileSystem::loadFavorites() {
    // A missing flag reads as true, and it is cleared before seeding so the defaults are added
    // only once. addFavorite saves and sorts each default, hence the early return.
    if (m_store->getBool(FIRST_START, true)) {
        m_store->setBool(FIRST_START, false);
        const P<ISystem>& system = getGlobalObject<ISystem>();
        for (int32_t kind : DEFAULT_FOLDER_KINDS) addFavoriteForURI(system->getUserFolder(kind));
        return;
    }
    const P<IConstEnum> names = m_store->getSubStoreNames();
    while (names && names->hasMoreElements()) {
        const PC<IBase> element = names->nextConst();
        const String key(const_cast<IString*>(cast<IString>(element.get())));
        const P<IValueStore> subStore = m_store->getSubStore(key, READ);
        // Sub-stores that cannot be opened for reading are skipped.
        if (!subStore) continue;
        const P<CFavoritesFileObject> favorite = createObject<CFavoritesFileObject>(__FILE__, __LINE__, key, subStore);
        favorite->setFileSystem(findFileSystem(favorite->getURI()));
        // A target whose file system fails on it is not shown; it stays stored.
        try {
            favorite->getIcon(false);
        } catch (const CException&) {
            continue;
        } catch (const std::exception&) {
            continue;
        }
        // Favorites that no file system supports are left out of the list but stay stored.
        if (favorite->getFileSystem()) m_favorites->add(favorite.get());
    }
    sortFavorites();
}

void CFavoritesFileSystem::sortFavorites() {
    m_favorites->sort(&compareByName, nullptr);
}

// Returns the first favorite whose URI text equals uri; the pointer is owned by m_favorites.
CFavoritesFileObject* CFavoritesFileSystem::findFavorite(const P<IURI>& uri) const {
    if (!uri) return nullptr;
    for (int i = 0; i < m_favorites->getSize(); ++i) {
        CFavoritesFileObject* favorite = cast<CFavoritesFileObject>(m_favorites->get(i));
        if (sameText(favorite->getURI(), uri)) return favorite;
    }
    return nullptr;
}

// Returns null for a missing target, for a target URI that is already a favorite's URI, or for one
// that no file system supports. Otherwise the favorite is saved under a new GUID key, added, and
// the list is re-sorted.
P<IFileObject> CFavoritesFileSystem::addFavorite(const P<IFileObject>& target, const String& name,
                                                 const P<IURI>& iconURI, const P<IURI>& uri) {
    if (!target) return nullptr;
    const P<IURI> targetURI = target->getURI();
    if (supportsURI(targetURI)) return nullptr;
    const P<IFileSystem> fileSystem = findFileSystem(targetURI);
    if (!fileSystem) return nullptr;
    const String key = getGUIDFactory()->createGUID()->toString();
    const P<CFavoritesFileObject> favorite =
        createObject<CFavoritesFileObject>(__FILE__, __LINE__, fileSystem, key, target, name, iconURI, uri);
    favorite->save(m_store->getSubStore(key, READ_WRITE));
    m_favorites->add(favorite.get());
    sortFavorites();
    return favorite;
}

// Resolves the URI through the global file system manager; the target's icon is passed as a clone,
// so the favorite holds its own copy.
P<IFileObject> CFavoritesFileSystem::addFavoriteForURI(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return nullptr;
    const P<IFileObject> target = getFileSystemManager()->getFileObject(uri);
    if (!target) return nullptr;
    const P<IURI> icon = target->getIcon(false);
    return addFavorite(target, target->getName(), icon ? icon->clone() : nullptr, uri);
}

// The key is read before removal because the array may hold the favorite's last reference. Unknown
// URIs are ignored.
void CFavoritesFileSystem::removeFavorite(const P<IURI>& uri) {
    CFavoritesFileObject* favorite = findFavorite(uri);
    if (!favorite) return;
    const String key = favorite->getKey();
    m_favorites->remove(favorite);
    m_store->removeSubStore(key);
}

// Returns the first registered file system that supports uri, or none for a null uri.
P<IFileSystem> CFavoritesFileSystem::findFileSystem(const P<IURI>& uri) {
    if (!uri) return nullptr;
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        IFileSystem* fileSystem = cast<IFileSystem>(m_fileSystems->get(i));
        if (fileSystem->supportsURI(uri)) return fileSystem;
    }
    return nullptr;
}

// True only for a favorite's own URI, not for URIs inside the target file systems.
bool CFavoritesFileSystem::supportsURI(const P<IURI>& uri) {
    return findFavorite(uri) != nullptr;
}

bool CFavoritesFileSystem::ownsVolumeID(const String& volumeID) {
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        if (cast<IFileSystem>(m_fileSystems->get(i))->ownsVolumeID(volumeID)) return true;
    }
    return false;
}

P<IFileSystemVolume> CFavoritesFileSystem::getVolume(const P<IURI>& uri) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem ? fileSystem->getVolume(uri) : nullptr;
}

P<IFileSystemVolume> CFavoritesFileSystem::getVolumeByID(const String& volumeID) {
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        if (P<IFileSystemVolume> volume = cast<IFileSystem>(m_fileSystems->get(i))->getVolumeByID(volumeID)) {
            return volume;
        }
    }
    return nullptr;
}

// Concatenates every file system's IDs in registration order; a file system returning null adds
// nothing.
P<IConstArray> CFavoritesFileSystem::getVolumeIDs(const String& schemeFilter) {
    const P<CConstArray> ids = CConstArray::create(__FILE__, __LINE__);
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        const P<IConstArray> some = cast<IFileSystem>(m_fileSystems->get(i))->getVolumeIDs(schemeFilter);
        for (int j = 0; some && j < some->getSize(); ++j) ids->add(some->get(j));
    }
    return ids;
}

void CFavoritesFileSystem::addVolumeListener(IFileSystemVolumeListener*) {}
void CFavoritesFileSystem::addVolumeListener(const P<IFileSystemVolumeListener>&) {}
void CFavoritesFileSystem::removeVolumeListener(IFileSystemVolumeListener*) {}

// Gives -1 when no file system handles the URI.
int64_t CFavoritesFileSystem::getAvailableSpace(const P<IURI>& uri) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem ? fileSystem->getAvailableSpace(uri) : -1;
}

// Returns copies of each favorite's URI in name order; favorites without a URI are skipped.
P<IConstArray> CFavoritesFileSystem::getRootURIs() {
    const P<CConstArray> roots = CConstArray::create(__FILE__, __LINE__);
    for (int i = 0; i < m_favorites->getSize(); ++i) {
        const P<IURI> uri = cast<CFavoritesFileObject>(m_favorites->get(i))->getURI();
        if (uri) roots->add(uri->clone().get());
    }
    return roots;
}

P<IConstArray> CFavoritesFileSystem::getPathURIs(const P<IURI>&) { return nullptr; }

// A folder that some file system handles gets that file system's cursor. Anything else, including
// a null folder, lists the favorites through a cursor that shares the live arrays, so later
// additions and removals show through it.
P<IFileObjectCursor> CFavoritesFileSystem::createCursor(const P<IURI>& folder, const String& pattern) {
    if (const P<IFileSystem> fileSystem = findFileSystem(folder)) return fileSystem->createCursor(folder, pattern);
    return createObject<CFavoritesFileObjectCursor>(__FILE__, __LINE__, folder ? folder->clone() : nullptr,
                                                    m_favorites, m_fileSystems);
}

P<IFileObjectCursor> CFavoritesFileSystem::createShellCursor(const P<IURI>& uri) {
    if (const P<IFileSystem> fileSystem = findFileSystem(uri)) return fileSystem->createShellCursor(uri);
    return createCursor(uri, String(null));
}

bool CFavoritesFileSystem::isVirtualURI(const P<IURI>&) { return false; }

// A favorite's URI returns the favorite itself rather than the target's object.
P<IFileObject> CFavoritesFileSystem::getFileObject(const P<IURI>& uri) {
    if (CFavoritesFileObject* favorite = findFavorite(uri)) return favorite;
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem ? fileSystem->getFileObject(uri) : nullptr;
}

P<IURI> CFavoritesFileSystem::getIcon() {
    return getGlobalObject<IIconFactory>()->getStandardIconURI(STOCK_FAVORITES);
}

P<IStreamFactory> CFavoritesFileSystem::getStreamFactory(const P<IURI>& uri) {
    if (!uri) return nullptr;
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem ? fileSystem->getStreamFactory(uri) : nullptr;
}

P<IFileInformation> CFavoritesFileSystem::getFileInformation(const P<IURI>& uri) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem ? fileSystem->getFileInformation(uri) : nullptr;
}

// Like the other delete and create operations, this returns false for URIs that no file system
// handles.
bool CFavoritesFileSystem::deleteFile(const P<IURI>& uri, bool undoable) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem && fileSystem->deleteFile(uri, undoable);
}

bool CFavoritesFileSystem::deleteFolder(const P<IURI>& uri, bool undoable) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem && fileSystem->deleteFolder(uri, undoable);
}

bool CFavoritesFileSystem::deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem && fileSystem->deleteNonEmptyFolder(uri, undoable);
}

bool CFavoritesFileSystem::createFolder(const P<IURI>& uri, bool failIfExists) {
    const P<IFileSystem> fileSystem = findFileSystem(uri);
    return fileSystem && fileSystem->createFolder(uri, failIfExists);
}

} // namespace peru
