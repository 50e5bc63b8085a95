#pragma once
// The process-wide file-system manager: a registry of file systems asked in a
// fixed direction per operation (see the .cpp), a stream copy for targets whose
// file system cannot copy, and the forwarding of volume events to its own
// listeners. One re-entrant lock serialises the registry, the listeners and
// every dispatched operation, a whole copy included.

#include <cstdint>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IFileSystemManager.h"
#include "peru/IFileSystemVolumeListener.h"
#include "peru/IMutex.h"
#include "peru/P.h"
#include "peru/TFrailArray.h"

namespace peru {

class CFileSystemManager : public CObject,
                           public virtual IFileSystemManager,
                           public virtual IFileSystemVolumeListener {
public:
    CFileSystemManager();
    ~CFileSystemManager() override;

    CFileSystemManager(const CFileSystemManager&) = delete;
    CFileSystemManager& operator=(const CFileSystemManager&) = delete;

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
    void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  const P<ICopyFileProgessListener>& listener) override;
    bool deleteFile(const P<IURI>& uri, bool undoable) override;
    bool deleteFolder(const P<IURI>& uri, bool undoable) override;
    bool deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) override;
    bool createFolder(const P<IURI>& uri, bool failIfExists) override;

    void addFileSystem(const P<IFileSystem>& fileSystem) override;
    void removeFileSystem(IFileSystem* fileSystem) override;
    int64_t getFileSize(const P<IURI>& uri) override;
    P<IFileTimes> getFileTimes(const P<IURI>& uri) override;
    bool fileExists(const P<IURI>& uri) override;
    bool folderExists(const P<IURI>& uri) override;
    bool moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  const P<ICopyFileProgessListener>& listener) override;
    bool moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) override;
    bool moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) override;

    void onVolumeAdded(IFileSystem* source, const P<IURI>& volume) override;
    void onVolumeRemoved(IFileSystem* source, const P<IURI>& volume) override;

private:
    enum class Walk { LAST_FIRST, FIRST_FIRST };

    P<IFileSystem> fileSystemAt(int position) const;
    // The file system that takes the URI, or null.
    P<IFileSystem> findFileSystem(const P<IURI>& uri, Walk walk) const;
    // As findFileSystem, raising CURITypeNotSupportedError instead of null.
    P<IFileSystem> requireFileSystem(const P<IURI>& uri, Walk walk) const;
    // The entry, or null when there is none or it cannot be read.
    P<IFileObject> tryGetFileObject(const P<IURI>& uri);
    // False when the listener stopped the copy.
    bool copyFileReporting(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                           const P<ICopyFileProgessListener>& listener);
    bool copyThroughStreams(const P<IURI>& source, const P<IURI>& target,
                            const P<ICopyFileProgessListener>& listener);
    void copyTree(const P<IURI>& source, const P<IURI>& target, bool overwrite);
    void setListenerOnFileSystems(bool registered);

    P<IMutex> m_lock;
    P<CArray> m_fileSystems;
    TFrailArray<IFileSystemVolumeListener> m_listeners;
};

} // namespace peru
