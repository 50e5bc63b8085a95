#pragma once
// The favorites branch of the file trees: a user-editable list of shortcuts
// to folders and files of other file systems, kept in a value store across
// restarts. Its top-level entries are the favorites; every URI that is not a
// favorite itself goes to the first wrapped file system that takes it.

#include <cstdint>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IConstEnum.h"
#include "peru/IFileSystem.h"
#include "peru/IValueStore.h"
#include "peru/P.h"

namespace peru {

class CFavoritesFileObject;

class CFavoritesFileSystem : public CObject, public virtual IFileSystem {
public:
    // Every element of the list must be a file system (CCastError otherwise).
    // A store opened for the first time gets the user's pictures, music,
    // videos and documents folders as favorites.
    CFavoritesFileSystem(const P<IConstEnum>& fileSystems, const P<IValueStore>& store);

    // Null when the target is missing, already a favorite, or of no wrapped
    // file system. An empty name, a null icon URI or a null URI take the
    // target's own.
    virtual P<IFileObject> addFavorite(const P<IFileObject>& target, const String& name, const P<IURI>& iconURI,
                                       const P<IURI>& uri);
    virtual void removeFavorite(const P<IURI>& uri);
    // The first wrapped file system that takes the URI, or null.
    virtual P<IFileSystem> findFileSystem(const P<IURI>& uri);
    // A favorite for whatever the process-wide file-system manager finds at
    // the URI; null when it finds nothing.
    P<IFileObject> addFavoriteForURI(const P<IURI>& uri);

    bool supportsURI(const P<IURI>& uri) override;
    bool ownsVolumeID(const String& volumeID) override;
    P<IFileSystemVolume> getVolume(const P<IURI>& uri) override;
    P<IFileSystemVolume> getVolumeByID(const String& volumeID) override;
    P<IConstArray> getVolumeIDs(const String& schemeFilter) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    int64_t getAvailableSpace(const P<IURI>& uri) override;
    P<IConstArray> getRootURIs() override;
    P<IConstArray> getPathURIs(const P<IURI>& uri) override;
    P<IFileObjectCursor> createCursor(const P<IURI>& folder, const String& pattern) override;
    P<IFileObjectCursor> createShellCursor(const P<IURI>& uri) override;
    bool isVirtualURI(const P<IURI>& uri) override;
    P<IFileObject> getFileObject(const P<IURI>& uri) override;
    P<IURI> getIcon() override;
    P<IStreamFactory> getStreamFactory(const P<IURI>& uri) override;
    P<IFileInformation> getFileInformation(const P<IURI>& uri) override;
    bool deleteFile(const P<IURI>& uri, bool undoable) override;
    bool deleteFolder(const P<IURI>& uri, bool undoable) override;
    bool deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) override;
    bool createFolder(const P<IURI>& uri, bool failIfExists) override;

private:
    void loadFavorites();
    void sortFavorites();
    // The favorite whose URI has the same text, or null.
    CFavoritesFileObject* findFavorite(const P<IURI>& uri) const;

    P<CArray> m_favorites;
    P<CArray> m_fileSystems;
    P<IValueStore> m_store;
};

} // namespace peru
