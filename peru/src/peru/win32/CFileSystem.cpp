/*
 * Serves local files through "file" URIs and the shell namespace through "shellid" URIs, with the
 * desktop as the single root. Volume changes come from a CVolumeWatcher, which queues each mount
 * point under m_pendingMutex and posts WM_DEVICECHANGE to a message window. onMessage then drains
 * that queue and reportVolume calls the listeners without m_lock held. The watcher and the window
 * start on the first addVolumeListener. The destructor sets m_closing before it drops the watcher,
 * so a running copy stops at its next progress call. Deletes, copies and folder creation turn
 * errno into Win32 error codes and throw localized error texts.
 */
#include "peru/win32/CFileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <win32/winerror.h>

#include "peru/CConstArray.h"
#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidVolumeIDError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CMutexLock.h"
#include "peru/CStringFormat.h"
#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CFileInformation.h"
#include "peru/win32/CFileSystemFileObject.h"
#include "peru/win32/CFileSystemVolume.h"
#include "peru/win32/CVolumeManager.h"
#include "peru/win32/CDesktopFileObject.h"
#include "peru/win32/CFileSystemFolderCursor.h"
#include "peru/win32/CItemIDList.h"
#include "peru/win32/CShellFileObject.h"
#include "peru/win32/CShellFolder.h"
#include "peru/win32/CShellFolderCursor.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/win32Errors.h"
#include "CProcMountTableSource.h"
#include "CVolumeWatcher.h"
#include "localFileOperations.h"
#include "localPaths.h"
#include "pathText.h"
#include "systemFileTexts.h"
#include "trashCan.h"

namespace peru::win32 {

namespace {

// The root of the shell namespace; getRootURIs, getPathURIs and shellPathURIs each put it first.
const char* const DESKTOP_URI = "shellid:/";
// The device-change events the mount watcher posts; the mount points wait in
// the file system's queue.
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

// A null scheme never matches. The comparison is on the UTF-8 text and is case-sensitive, so
// "FILE" does not match "file".
bool hasScheme(const P<IURI>& uri, const char* scheme) {
    const String value = uri->getScheme();
    return !value->isNull() && toUtf8(value) == scheme;
}

// A null pointer counts as empty, so callers test both cases with one call.
bool isEmpty(const P<IURI>& uri) {
    return !uri || uri->isEmpty();
}

// The scheme-less form counts as a path for the deleting operations.
bool isDeletable(const P<IURI>& uri) {
    if (isEmpty(uri)) return false;
    const String scheme = uri->getScheme();
    return scheme->isNull() || scheme->isEmpty() || toUtf8(scheme) == "file";
}

// Keeps at least one character, so "/" stays "/" while "/a/b//" becomes "/a/b".
std::string withoutFinalSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

String pathText(const std::string& path) {
    return fromUtf8(path);
}

// Fills the given placeholder with the path and %MSG% with the system text for code. It never
// returns, which lets the delete helpers end on this call.
[[noreturn]] void throwDeleteError(const char* key, const char* text, const char* placeholder,
                                   const std::string& path, uint32_t code) {
    throw CError(localizedText(key, text, {{placeholder, pathText(path)}, {"%MSG%", getSystemErrorText(code)}}));
}

// Passes progress on and stops the copy when the file system is closing.
class CCopyProgress : public CObject, public virtual ICopyFileProgessListener {
public:
    // Holds a reference to the file system's closing flag, so it must not outlive that flag.
    CCopyProgress(const P<ICopyFileProgessListener>& listener, const std::atomic<bool>& closing)
        : m_listener(listener), m_closing(closing) {}
    bool onProgress(int64_t done, int64_t total) override {
        // Returning false asks the copy to stop, and copyFile then sees an abort code.
        if (m_closing.load()) return false;
        // With no listener the copy goes on until the file system closes.
        return !m_listener || m_listener->onProgress(done, total);
    }

private:
    P<ICopyFileProgessListener> m_listener;
    const std::atomic<bool>& m_closing;
};

// The desktop, then each item of the list down to the last: its "file" URI
// when it has a path, else its "shellid" URI.
P<IConstArray> shellPathURIs(const P<IURI>& uri) {
    // A missing scheme check here means any URI reaching this function is read as a shell id list.
    const P<CItemIDList> list = idListFromShellURI(uri);
    P<CConstArray> uris = CConstArray::create(__FILE__, __LINE__);
    uris->add(createObject<CURI>(__FILE__, __LINE__, String(DESKTOP_URI)).get());
    P<CItemIDList> prefix = createObject<CItemIDList>(__FILE__, __LINE__);
    // Each pass grows prefix by one item. For a list of three items the array ends up with four
    // URIs: the desktop, then the one-, two- and three-item prefixes.
    for (LPCITEMIDLIST item = list->get(); item; item = nextItem(item)) {
        prefix->appendItem(item);
        const P<IURI> shellURI = shellURIFromIDList(*prefix, true);
        // If resolveShellURI throws, the prefix has no file path, so its shell form is kept
        // instead.
        try {
            uris->add(resolveShellURI(shellURI).get());
        } catch (const CException&) {
            uris->add(shellURI.get());
        }
    }
    return uris;
}

} // namespace

// Uses a CProcMountTableSource as the mount source. With the second constructor a null source
// makes startVolumeWatcher do nothing.
CFileSystem::CFileSystem() : CFileSystem(createObject<CProcMountTableSource>(__FILE__, __LINE__)) {}

CFileSystem::CFileSystem(const P<IMountTableSource>& mountSource)
    : m_lock(createMutex()), m_pathes(createObject<CPathes>(__FILE__, __LINE__)), m_mountSource(mountSource) {}

CFileSystem::~CFileSystem() {
    // Set first, so a copy still running sees the flag at its next progress call and stops.
    m_closing.store(true);
    // No volume event may reach a file system that is going away.
    m_volumeWatcher.reset();
    // Detaches this object so the window no longer calls onMessage on it.
    if (m_messageWindow) m_messageWindow->removeMessageListener(this);
}

bool CFileSystem::supportsURI(const P<IURI>& uri) {
    return uri && (hasScheme(uri, "file") || hasScheme(uri, "shellid"));
}

// IDs are "osfs:" followed by a volume name, as getVolumeIDs builds them; rfind at position 0 is a
// case-sensitive starts-with test.
bool CFileSystem::ownsVolumeID(const String& volumeID) {
    return !volumeID->isNull() && toUtf8(volumeID).rfind("osfs:", 0) == 0;
}

// Shell URIs are resolved to their file form first. A path for which no mount point is found is
// reported as an unsupported URI.
P<IFileSystemVolume> CFileSystem::getVolume(const P<IURI>& uri) {
    const std::string path = localPathOf(resolveShellURI(uri).get());
    const String mountPoint = createObject<CVolumeManager>(__FILE__, __LINE__)->getVolumePathName(pathText(path));
    if (mountPoint->isNull() || mountPoint->isEmpty()) throw CURITypeNotSupportedError(uri);
    return createObject<CFileSystemVolume>(__FILE__, __LINE__, mountPoint);
}

P<IFileSystemVolume> CFileSystem::getVolumeByID(const String& volumeID) {
    if (!ownsVolumeID(volumeID)) throw CInvalidVolumeIDError(volumeID);
    return createObject<CFileSystemVolume>(__FILE__, __LINE__, volumeID);
}

// A null or empty filter, or "file", lists every volume. Any other scheme gives an empty array,
// not an error.
P<IConstArray> CFileSystem::getVolumeIDs(const String& schemeFilter) {
    P<CConstArray> ids = CConstArray::create(__FILE__, __LINE__);
    if (!schemeFilter->isNull() && !schemeFilter->isEmpty() && toUtf8(schemeFilter) != "file") return ids;
    const P<IConstArray> names = createObject<CVolumeManager>(__FILE__, __LINE__)->listVolumes();
    for (int i = 0; names && i < names->getSize(); ++i) {
        // Each element must be an IString; a name "X" becomes the id "osfs:X".
        const String name(const_cast<IString*>(cast<IString>(names->get(i))));
        ids->add((String("osfs:") + name).get());
    }
    return ids;
}

// Both addVolumeListener overloads call this with m_lock held, so only one watcher and one window
// are made, and later calls return at once.
void CFileSystem::startVolumeWatcher() {
    if (m_volumeWatcher || !m_mountSource) return;
    if (!m_messageWindow) {
        // The window must exist before the watcher starts, because the watcher's callback posts to
        // it.
        m_messageWindow = createMessageWindow();
        m_messageWindow->addMessageListener(this);
    }
    m_volumeWatcher = std::make_unique<CVolumeWatcher>(
        m_mountSource, [this](const std::string& folder, bool arrived) { postVolume(folder, arrived); });
    m_volumeWatcher->start();
}

// The queue carries the mount folder because the posted message holds only the kind of event. One
// message is posted per change, but onMessage drains the whole queue, so a later message may find
// it empty.
void CFileSystem::postVolume(const std::string& mountFolder, bool arrived) {
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pendingVolumes.emplace_back(mountFolder, arrived);
    }
    m_messageWindow->postMessage(WM_DEVICECHANGE, arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, 0);
}

// Takes one change at a time under m_pendingMutex and reports it with the mutex released, so the
// watcher can keep queueing while listeners run.
void CFileSystem::onMessage(UINT message, WPARAM, LPARAM) {
    if (message != WM_DEVICECHANGE) return;
    for (;;) {
        std::pair<std::string, bool> change;
        {
            std::lock_guard<std::mutex> lock(m_pendingMutex);
            if (m_pendingVolumes.empty()) return;
            change = std::move(m_pendingVolumes.front());
            m_pendingVolumes.pop_front();
        }
        reportVolume(pathText(change.first), change.second);
    }
}

void CFileSystem::addVolumeListener(IFileSystemVolumeListener* listener) {
    CMutexLock lock(m_lock);
    m_listeners.add(listener);
    // Adding a listener starts the watcher and the message window if they are not running yet.
    startVolumeWatcher();
}

void CFileSystem::addVolumeListener(const P<IFileSystemVolumeListener>& listener) {
    CMutexLock lock(m_lock);
    m_listeners.add(listener.get(), true);
    startVolumeWatcher();
}

// Removing the last listener leaves the watcher running.
void CFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener) {
    CMutexLock lock(m_lock);
    m_listeners.remove(listener);
}

// Copies the listeners under m_lock, then calls each one with the lock released. Empty paths are
// dropped before any listener is reached.
void CFileSystem::reportVolume(const String& path, bool arrived) {
    if (path->isNull() || path->isEmpty()) return;
    const P<IURI> uri = m_pathes->pathToURI(path);
    std::vector<P<IFileSystemVolumeListener>> listeners;
    {
        CMutexLock lock(m_lock);
        m_listeners.notify([&](IFileSystemVolumeListener* listener) { listeners.emplace_back(listener); });
    }
    for (const P<IFileSystemVolumeListener>& listener : listeners) {
        {
            CMutexLock lock(m_lock);
            // A listener removed while earlier ones ran is skipped.
            if (!m_listeners.contains(listener.get())) continue;
        }
        if (arrived) {
            listener->onVolumeAdded(this, uri);
        } else {
            listener->onVolumeRemoved(this, uri);
        }
    }
}

int64_t CFileSystem::getAvailableSpace(const P<IURI>& uri) {
    if (isEmpty(uri) || !hasScheme(uri, "file")) throw CURITypeNotSupportedError(uri);
    // Relative or empty local paths are reported as not found.
    std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    if (path.empty() || path[0] != '/') throw CFileNotFoundError(uri->clone());
    // A name that does not exist yet lies on the volume of its nearest folder.
    struct statvfs info {};
    // Walks up one level on ENOENT or ENOTDIR. For example, if "/home/u/new/f" and "/home/u/new"
    // are both missing, it tries "/home/u/new", then "/home/u", where statvfs succeeds. Any other
    // errno throws.
    while (::statvfs(path.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) throwErrnoError(errno, String(), uri.get());
        const size_t slash = path.rfind('/');
        // A slash at index 0 means the parent is the root, so "/tmp" becomes "/".
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    // Free blocks available to unprivileged users, times the fragment size, giving bytes.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

// The desktop is the only root.
P<IConstArray> CFileSystem::getRootURIs() {
    P<CConstArray> roots = CConstArray::create(__FILE__, __LINE__);
    roots->add(createObject<CURI>(__FILE__, __LINE__, String(DESKTOP_URI)).get());
    return roots;
}

// For "/home/u/a.txt" this gives the desktop, "/", "/home/", "/home/u/" and then "/home/u/a.txt",
// each as a file URI. Shell URIs take the item-list path instead.
P<IConstArray> CFileSystem::getPathURIs(const P<IURI>& uri) {
    if (isEmpty(uri)) throw CURITypeNotSupportedError(uri);
    if (hasScheme(uri, "shellid")) return shellPathURIs(uri);
    if (!hasScheme(uri, "file")) throw CURITypeNotSupportedError(uri);
    const std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    if (path.empty() || path[0] != '/') throw CURITypeNotSupportedError(uri);
    P<CConstArray> uris = CConstArray::create(__FILE__, __LINE__);
    uris->add(createObject<CURI>(__FILE__, __LINE__, String(DESKTOP_URI)).get());
    uris->add(m_pathes->pathToURI(String("/")).get());
    for (size_t start = 1; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string prefix = path.substr(0, end);
        // Inner prefixes are folders by their position. The last one counts as a folder if the URI
        // says so or the disk entry is a folder, and then it gets a final "/".
        const bool folder = end < path.size() || uri->isFolder() || localfs::isFolder(prefix);
        uris->add(m_pathes->pathToURI(pathText(folder ? prefix + "/" : prefix)).get());
        start = end + 1;
    }
    return uris;
}

P<IFileObjectCursor> CFileSystem::createCursor(const P<IURI>& folder, const String& pattern) {
    if (isEmpty(folder)) throw CURITypeNotSupportedError(folder);
    // The URI passes through resolveShellURI, and the cursor lists the folder's names filtered by
    // pattern.
    return createObject<CFileSystemFolderCursor>(__FILE__, __LINE__, resolveShellURI(folder), pattern);
}

P<IFileObjectCursor> CFileSystem::createShellCursor(const P<IURI>& uri) {
    return createObject<CShellFolderCursor>(__FILE__, __LINE__, uri);
}

bool CFileSystem::isVirtualURI(const P<IURI>& uri) {
    // Any non-file URI, and a null one, counts as virtual.
    return !uri || !hasScheme(uri, "file");
}

P<IFileObject> CFileSystem::getFileObject(const P<IURI>& uri) {
    // File URIs get a disk-entry object, which throws if the entry cannot be read.
    if (!isEmpty(uri) && hasScheme(uri, "file")) return createObject<CFileSystemFileObject>(__FILE__, __LINE__, uri);
    if (isEmpty(uri)) throw CURITypeNotSupportedError(uri);
    P<CItemIDList> parent;
    P<CItemIDList> last;
    // Any other scheme is read as a shell id list. A list with no parent is the desktop; otherwise
    // the last item is wrapped inside a CShellFolder built on its parent.
    idListFromShellURI(uri)->splitLast(parent, last);
    if (!parent) return createObject<CDesktopFileObject>(__FILE__, __LINE__);
    return createObject<CShellFileObject>(__FILE__, __LINE__, createObject<CShellFolder>(__FILE__, __LINE__, *parent),
                                          *last);
}

P<IURI> CFileSystem::getIcon() {
    return nullptr;
}

P<IStreamFactory> CFileSystem::getStreamFactory(const P<IURI>&) {
    return nullptr;
}

P<IFileInformation> CFileSystem::getFileInformation(const P<IURI>& uri) {
    return createObject<CFileInformation>(__FILE__, __LINE__, uri);
}

void CFileSystem::copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                           const P<ICopyFileProgessListener>& listener) {
    // Both ends must be non-empty URIs naming files, not folders. Other schemes are refused as not
    // implemented.
    if (isEmpty(source) || isEmpty(target) || source->isFolder() || target->isFolder()) throw CInvalidArgError();
    if (!hasScheme(source, "file") || !hasScheme(target, "file")) {
        throw CMethodNotImplementedError(String("CFileSystem::copyFile"), this);
    }
    const String sourcePath = m_pathes->uriToPath(source.get(), false);
    const String targetPath = m_pathes->uriToPath(target.get(), false);
    if (sourcePath->isNull() || sourcePath->isEmpty() || targetPath->isNull() || targetPath->isEmpty()) {
        throw CInvalidArgError();
    }
    const std::string from = localPathOf(source.get());
    const std::string to = localPathOf(target.get());
    const P<CCopyProgress> progress = createObject<CCopyProgress>(__FILE__, __LINE__, listener, m_closing);
    // An empty local path maps to ERROR_PATH_NOT_FOUND without touching the disk.
    const uint32_t code =
        from.empty() || to.empty() ? ERROR_PATH_NOT_FOUND : localfs::copyFile(from, to, overwrite, progress.get());
    if (code == ERROR_SUCCESS) return;
    // An abort returns quietly only when the caller gave a listener. Without one, an abort is
    // reported like any other failure.
    if (code == ERROR_REQUEST_ABORTED && listener) return;
    throw CFileError(localizedText("peru.CFileSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%' (%MSG%).",
                                   {{"%SRC%", source->toString()},
                                    {"%DEST%", target->toString()},
                                    {"%MSG%", getSystemErrorText(code)}}));
}

// Returns true on success and false when there is nothing to delete; any other failure throws. A
// zero error code is reported as access denied, so the message never names success.
bool CFileSystem::deleteLocalFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    const uint32_t code = win32ErrorFromErrno(errno);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    throwDeleteError("peru.CFileSystem.DeleteFileFailed", "Error deleting the file '%FILE%' (%MSG%).", "%FILE%",
                     path, code == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : code);
}

// Works like deleteLocalFile. A non-empty folder makes rmdir fail and throw here, which is why
// deleteLocalTree empties the folder first.
bool CFileSystem::deleteLocalFolder(const std::string& path) {
    if (::rmdir(path.c_str()) == 0) return true;
    const uint32_t code = win32ErrorFromErrno(errno);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    throwDeleteError("peru.CFileSystem.DeleteFolderFailed", "Error deleting folder '%FOLDER%' (%MSG%).",
                     "%FOLDER%", path, code);
}

// Depth first: the children are removed, then the folder itself. lstat means a symbolic link to a
// folder is removed as a link and not followed. Children that vanish meanwhile return false and
// are passed over. If the folder cannot be opened, rmdir on it still decides the result.
bool CFileSystem::deleteLocalTree(const std::string& path) {
    if (DIR* folder = ::opendir(path.c_str())) {
        try {
            while (const dirent* entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                const std::string child = path + "/" + name;
                struct stat info {};
                if (::lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                    deleteLocalTree(child);
                } else {
                    deleteLocalFile(child);
                }
            }
        } catch (...) {
            ::closedir(folder);
            throw;
        }
        ::closedir(folder);
    }
    return deleteLocalFolder(path);
}

bool CFileSystem::deleteUndoable(const P<IURI>& uri) {
    const std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    // An empty path is treated as missing.
    const int error = path.empty() ? ENOENT : moveToTrash(path);
    if (error == 0) return true;
    // A failure on an entry that no longer exists counts as nothing deleted. Otherwise the raw
    // error number is shown as "shell error N".
    if (path.empty() || !localfs::existsAnyKind(path)) return false;
    CStringFormat message(String("shell error %d"));
    message.doInt(error, false);
    throw CError(localizedText("peru.CFileSystem.shellDeleteUndoable", "Error deleting file '%FILE%' (%MSG%).",
                               {{"%FILE%", m_pathes->uriToPath(uri.get(), false)}, {"%MSG%", message.getText()}}));
}

bool CFileSystem::deleteFile(const P<IURI>& uri, bool undoable) {
    // Non-file schemes return false rather than throwing. The undoable form goes to the trash.
    if (!isDeletable(uri)) return false;
    if (undoable) return deleteUndoable(uri);
    // Unlike the folder forms, the file path keeps any final slashes.
    const std::string path = localPathOf(uri.get());
    return !path.empty() && deleteLocalFile(path);
}

bool CFileSystem::deleteFolder(const P<IURI>& uri, bool undoable) {
    if (!isDeletable(uri)) return false;
    if (undoable) return deleteUndoable(uri);
    const std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    return !path.empty() && deleteLocalFolder(path);
}

bool CFileSystem::deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) {
    if (!isDeletable(uri)) return false;
    if (undoable) return deleteUndoable(uri);
    const std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    return !path.empty() && deleteLocalTree(path);
}

bool CFileSystem::createFolder(const P<IURI>& uri, bool failIfExists) {
    if (isEmpty(uri) || !hasScheme(uri, "file")) throw CURITypeNotSupportedError(uri);
    String folderText = uri->toString();
    const std::u16string wide = toWide(folderText);
    // The message text shows the folder with a final separator.
    if (wide.back() != u'/' && wide.back() != u'\\') folderText = folderText + "/";
    const auto fail = [&](uint32_t code) -> bool {
        throw CError(localizedText("peru.CFileSystem.CreateFolderFailed", "Error creating folder '%DIR%' (%MSG%).",
                                   {{"%DIR%", folderText}, {"%MSG%", getSystemErrorText(code)}}));
    };
    const std::string path = withoutFinalSlashes(localPathOf(uri.get()));
    struct stat info {};
    // For an existing entry, a file throws, and a folder returns true unless failIfExists is set.
    if (!path.empty() && ::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            throw CError(localizedText("peru.CFileSystem.CreateFolderFailed.FolderIsFile",
                                       "Error creating folder '%DIR%' - the URI specified is not a folder.",
                                       {{"%DIR%", uri->toString()}}));
        }
        if (!failIfExists) return true;
        throw CError(localizedText("peru.CFileSystem.CreateFolderFailed.FolderExists",
                                   "Error creating folder '%DIR%' (%MSG%).",
                                   {{"%DIR%", uri->toString()}, {"%MSG%", getSystemErrorText(ERROR_ALREADY_EXISTS)}}));
    }
    // Only absolute paths get past this point.
    if (path.empty() || path[0] != '/') return fail(ERROR_INVALID_NAME);
    // Every missing level from the top down; only the last one decides.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0777);
    }
    // For "/a/b/c" the loop has already tried "/a" and "/a/b", ignoring their results. This call
    // on "/a/b/c" gives the answer.
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const uint32_t code = win32ErrorFromErrno(errno);
    // A folder that appears between the stat and this mkdir counts as success when failIfExists is
    // false.
    if (code == ERROR_ALREADY_EXISTS && !failIfExists && localfs::isFolder(path)) return true;
    return fail(code);
}

} // namespace peru::win32
