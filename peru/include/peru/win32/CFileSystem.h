#pragma once
// The file system of the local disks: "file" URIs are served here, copied,
// deleted (into the trash when undoable) and created; "shellid" URIs of the
// shell namespace are recognised, their entries come from the shell layer.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "peru/CObject.h"
#include "peru/IFileSystem.h"
#include "peru/IMutex.h"
#include "peru/IPathes.h"
#include "peru/P.h"
#include "peru/TFrailArray.h"
#include "peru/win32/CMessageWindow.h"
#include "peru/win32/IMountTableSource.h"

namespace peru::win32 {

class CVolumeWatcher;

// Volume events: a watcher thread follows the mount table from the first
// volume listener on and posts what changed to a hidden message window made
// on the thread of that first listener; the listeners hear of it there,
// without the file system's lock, so they may call the file system again.
class CFileSystem : public CObject, public virtual IFileSystem, public virtual CMessageWindow::IMessageListener {
public:
    CFileSystem();
    // Volume events come from the given mount table instead of the kernel's.
    explicit CFileSystem(const P<IMountTableSource>& mountSource);
    ~CFileSystem() override;

    bool supportsURI(const P<IURI>& uri) override;
    bool ownsVolumeID(const String& volumeID) override;
    P<IFileSystemVolume> getVolume(const P<IURI>& uri) override;
    P<IFileSystemVolume> getVolumeByID(const String& volumeID) override;
    P<IConstArray> getVolumeIDs(const String& schemeFilter) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    // Bytes the caller may still write on the file system holding the URI.
    int64_t getAvailableSpace(const P<IURI>& uri) override;
    P<IConstArray> getRootURIs() override;
    // The desktop, then every folder from the root down to the URI.
    P<IConstArray> getPathURIs(const P<IURI>& uri) override;
    P<IFileObjectCursor> createCursor(const P<IURI>& folder, const String& pattern) override;
    P<IFileObjectCursor> createShellCursor(const P<IURI>& uri) override;
    bool isVirtualURI(const P<IURI>& uri) override;
    P<IFileObject> getFileObject(const P<IURI>& uri) override;
    P<IURI> getIcon() override;
    P<IStreamFactory> getStreamFactory(const P<IURI>& uri) override;
    P<IFileInformation> getFileInformation(const P<IURI>& uri) override;
    // A failed copy leaves the target as it was; a copy the listener stops,
    // or one still running when the file system is destroyed, ends quietly.
    void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                  const P<ICopyFileProgessListener>& listener) override;
    bool deleteFile(const P<IURI>& uri, bool undoable) override;
    bool deleteFolder(const P<IURI>& uri, bool undoable) override;
    // Symbolic links inside are removed, never followed.
    bool deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) override;
    bool createFolder(const P<IURI>& uri, bool failIfExists) override;

    // Reports a volume (a mount point path) that appeared or went away to
    // the listeners, last added first, on the calling thread; an empty path
    // is ignored. A listener removed meanwhile is not called.
    void reportVolume(const String& path, bool arrived);

    // The message window's volume messages.
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool deleteLocalFile(const std::string& path);
    bool deleteLocalFolder(const std::string& path);
    bool deleteLocalTree(const std::string& path);
    bool deleteUndoable(const P<IURI>& uri);
    // Under the lock: makes the message window and starts reporting mount
    // changes to it, once.
    void startVolumeWatcher();
    // On the watcher's thread: keeps the change and wakes the window's thread.
    void postVolume(const std::string& mountFolder, bool arrived);

    P<IMutex> m_lock; // guards the listeners and the creation of the window
    TFrailArray<IFileSystemVolumeListener> m_listeners;
    P<CMessageWindow> m_messageWindow;
    std::mutex m_pendingMutex; // guards the volume changes not yet reported
    std::deque<std::pair<std::string, bool>> m_pendingVolumes;
    P<IPathes> m_pathes;
    std::atomic<bool> m_closing{false};
    P<IMountTableSource> m_mountSource;
    // Watches the mount table from the first volume listener on.
    std::unique_ptr<CVolumeWatcher> m_volumeWatcher;
};

} // namespace peru::win32
