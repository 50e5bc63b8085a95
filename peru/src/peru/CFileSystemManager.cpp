/*
 * Routes file operations to a list of registered file systems, with one mutex guarding the list
 * and the listeners. Each single-URI call picks the first file system that supports the URI in the
 * stated walk direction and throws CURITypeNotSupportedError when none does; the deletions return
 * false instead. Copies first ask the target's file system and fall back to streams. Moves copy,
 * check the target and only then delete the source. While it has at least one volume listener, the
 * manager is itself registered on every file system and relays their volume events as its own.
 */
#include "peru/CFileSystemManager.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "peru/CConstArray.h"
#include "peru/CError.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CFileTimes.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidVolumeIDError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CMutexLock.h"
#include "peru/CURI.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/ISystem.h"
#include "peru/IStreamManager.h"
#include "peru/IStringLocalizer.h"
#include "peru/cast.h"
#include "peru/copyStream.h"
#include "peru/createObject.h"
#include "peru/win32/CFileSystem.h"
#include "peru/hexText.h"
#include "peru/stringConv.h"

// Dispatch: supportsURI, ownsVolumeID, getVolume, getVolumeByID,
// getAvailableSpace, getPathURIs, the cursors, getFileObject and copyFile ask
// the file systems from the last registered to the first; isVirtualURI,
// getFileInformation, the deletions and createFolder from the first to the
// last. Two file systems may claim one URI, so the direction is behaviour.

namespace peru {

namespace {

// Buffer size handed to copyStream for each stream copy, 64 KiB.
constexpr int32_t COPY_BUFFER_SIZE = 65536;
constexpr int32_t SHARE_EXCLUSIVE = 0;
constexpr int32_t SHARE_READ = 1;
constexpr int32_t CREATE_ALWAYS = 2;

bool isEmptyURI(const P<IURI>& uri) {
    return !uri || uri->isEmpty();
}

// A URI marked as a folder never names a file, so file operations reject it before any lookup.
bool isEmptyOrFolder(const P<IURI>& uri) {
    return isEmptyURI(uri) || uri->isFolder();
}

String uriText(const P<IURI>& uri) {
    return uri ? uri->toString() : String("");
}

// Localizes a copy or move error and fills %SRC% and %DEST% with the URIs' text, which is empty
// for a null URI.
String fileError(const char* key, const char* english, const P<IURI>& source,
                 const P<IURI>& target) {
    return localize(String(key), String(english))
        .replace(String("%SRC%"), uriText(source))
        .replace(String("%DEST%"), uriText(target));
}

// Expects a non-null URI; only file-scheme targets go through a staging file.
bool isLocalFile(const P<IURI>& uri) {
    return uri->isScheme(String("file"));
}

// A hidden name beside the target, so that the copy is renamed into place
// only when it is complete and a stopped or failed copy never touches the
// target.
P<IURI> stagingURIFor(const P<IURI>& target) {
    // Eight random bytes are hex-encoded into the name, so two copies to one target do not share a
    // staging name. For target 'a.txt' the name is '.a.txt.', then the hex text, then '.part'.
    uint8_t suffix[8];
    std::random_device random;
    for (uint8_t& byte : suffix) byte = static_cast<uint8_t>(random());
    const String name = String(".") + target->getFileName() + "." + hexEncode(suffix, 8) + ".part";
    P<IURI> folder = target->getFolder();
    // A target without a folder has nowhere to stage its copy, so it is reported as an invalid
    // argument.
    if (!folder) throw CInvalidArgError();
    // The name is escaped as a path segment and resolved against the target's folder, so it lands
    // beside the target.
    CURI reference(CURI::escape(name, CURI::PATH_CHARS));
    return createObject<CURI>(__FILE__, __LINE__, *folder, reference);
}

// File times count microseconds from 1900-01-01 00:00 UTC.
constexpr int64_t MICROS_1900_TO_1970 = 2208988800LL * 1000000LL;

// Gives a local copy its source's modification time, as a file copy does.
// The copy itself is complete, so a failure here is not reported.
void keepModifiedTime(const P<IURI>& target, int64_t modifiedMicros) {
    const String path = getGlobalObject<ISystem>()->uriToPath(target, false);
    const std::string utf8 = static_cast<const char*>(toUTF8String(path).getData());
    // Shifts the 1900-based time to the system clock's 1970 epoch. A file time of
    // 2,208,988,800,000,000 microseconds becomes zero, which is 1970-01-01.
    const std::chrono::sys_time<std::chrono::microseconds> modified{
        std::chrono::microseconds(modifiedMicros - MICROS_1900_TO_1970)};
    // The error_code overload keeps last_write_time from throwing, and its result is dropped.
    std::error_code ignored;
    std::filesystem::last_write_time(
        utf8, std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
                  std::filesystem::file_time_type::clock::from_sys(modified)),
        ignored);
}

void closeQuietly(IStreamBase* stream) {
    // A null stream is one that was never opened because the failure came first.
    if (!stream) return;
    try {
        stream->close();
    } catch (...) {
        // The copy already failed; its error is the one to report.
    }
}

} // namespace

template <>
P<IFileSystemManager>& createGlobalObject<IFileSystemManager>(P<IFileSystemManager>& object) {
    // The first request for the global manager builds it with the Win32 file system already
    // registered.
    object = createObject<CFileSystemManager>(__FILE__, __LINE__);
    object->addFileSystem(createObject<win32::CFileSystem>(__FILE__, __LINE__));
    return object;
}

const P<IFileSystemManager>& getFileSystemManager() {
    return getGlobalObject<IFileSystemManager>();
}

CFileSystemManager::CFileSystemManager()
    : m_lock(createMutex()), m_fileSystems(CArray::create(__FILE__, __LINE__, 10)) {}

CFileSystemManager::~CFileSystemManager() {
    // A file system that outlives the manager must not call it back.
    if (!m_listeners.isEmpty()) setListenerOnFileSystems(false);
}

// addFileSystem stores only IFileSystem objects, so the cast matches every entry.
P<IFileSystem> CFileSystemManager::fileSystemAt(int position) const {
    return P<IFileSystem>(cast<IFileSystem>(m_fileSystems->get(position)));
}

// Returns the first file system whose supportsURI accepts the URI, or null. With three registered,
// LAST_FIRST tries positions 2, 1, 0 and FIRST_FIRST tries 0, 1, 2.
P<IFileSystem> CFileSystemManager::findFileSystem(const P<IURI>& uri, Walk walk) const {
    const int count = m_fileSystems->getSize();
    for (int i = 0; i < count; ++i) {
        P<IFileSystem> fileSystem = fileSystemAt(walk == Walk::LAST_FIRST ? count - 1 - i : i);
        if (fileSystem->supportsURI(uri)) return fileSystem;
    }
    return nullptr;
}

// Same search, but a URI no file system accepts throws CURITypeNotSupportedError naming it.
P<IFileSystem> CFileSystemManager::requireFileSystem(const P<IURI>& uri, Walk walk) const {
    P<IFileSystem> fileSystem = findFileSystem(uri, walk);
    if (!fileSystem) throw CURITypeNotSupportedError(uri);
    return fileSystem;
}

bool CFileSystemManager::supportsURI(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return findFileSystem(uri, Walk::LAST_FIRST) != nullptr;
}

bool CFileSystemManager::ownsVolumeID(const String& volumeID) {
    CMutexLock lock(m_lock);
    for (int i = m_fileSystems->getSize() - 1; i >= 0; --i) {
        if (fileSystemAt(i)->ownsVolumeID(volumeID)) return true;
    }
    return false;
}

P<IFileSystemVolume> CFileSystemManager::getVolume(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::LAST_FIRST)->getVolume(uri);
}

// The first owner found from the end answers; if no file system owns the ID, CInvalidVolumeIDError
// is thrown.
P<IFileSystemVolume> CFileSystemManager::getVolumeByID(const String& volumeID) {
    CMutexLock lock(m_lock);
    for (int i = m_fileSystems->getSize() - 1; i >= 0; --i) {
        P<IFileSystem> fileSystem = fileSystemAt(i);
        if (fileSystem->ownsVolumeID(volumeID)) return fileSystem->getVolumeByID(volumeID);
    }
    throw CInvalidVolumeIDError(volumeID);
}

// Collects each file system's IDs in registration order; a file system that returns null adds
// nothing.
P<IConstArray> CFileSystemManager::getVolumeIDs(const String& schemeFilter) {
    CMutexLock lock(m_lock);
    P<CConstArray> all = CConstArray::create(__FILE__, __LINE__);
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        P<IConstArray> ids = fileSystemAt(i)->getVolumeIDs(schemeFilter);
        if (!ids) continue;
        for (int j = 0; j < ids->getSize(); ++j) all->add(ids->get(j));
    }
    return all;
}

// Registers or unregisters the manager itself as a volume listener on every file system, from the
// last to the first.
void CFileSystemManager::setListenerOnFileSystems(bool registered) {
    IFileSystemVolumeListener* self = this;
    for (int i = m_fileSystems->getSize() - 1; i >= 0; --i) {
        if (registered) {
            fileSystemAt(i)->addVolumeListener(self);
        } else {
            fileSystemAt(i)->removeVolumeListener(self);
        }
    }
}

// Only the first listener hooks the manager onto the file systems, so each file system holds the
// manager once however many listeners there are. This overload passes false as the strong flag;
// the P overload passes true.
void CFileSystemManager::addVolumeListener(IFileSystemVolumeListener* listener) {
    CMutexLock lock(m_lock);
    m_listeners.add(listener, false);
    if (m_listeners.getCount() == 1) setListenerOnFileSystems(true);
}

void CFileSystemManager::addVolumeListener(const P<IFileSystemVolumeListener>& listener) {
    CMutexLock lock(m_lock);
    m_listeners.add(listener.get(), true);
    if (m_listeners.getCount() == 1) setListenerOnFileSystems(true);
}

void CFileSystemManager::removeVolumeListener(IFileSystemVolumeListener* listener) {
    CMutexLock lock(m_lock);
    // An unknown listener is ignored. The manager unhooks from the file systems only when the last
    // listener leaves.
    if (!m_listeners.remove(listener)) return;
    if (m_listeners.isEmpty()) setListenerOnFileSystems(false);
}

int64_t CFileSystemManager::getAvailableSpace(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::LAST_FIRST)->getAvailableSpace(uri);
}

P<IConstArray> CFileSystemManager::getRootURIs() {
    CMutexLock lock(m_lock);
    P<CConstArray> all = CConstArray::create(__FILE__, __LINE__);
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        P<IConstArray> roots = fileSystemAt(i)->getRootURIs();
        if (!roots) continue;
        for (int j = 0; j < roots->getSize(); ++j) all->add(roots->get(j));
    }
    return all;
}

P<IConstArray> CFileSystemManager::getPathURIs(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::LAST_FIRST)->getPathURIs(uri);
}

P<IFileObjectCursor> CFileSystemManager::createCursor(const P<IURI>& folder,
                                                      const String& pattern) {
    CMutexLock lock(m_lock);
    return requireFileSystem(folder, Walk::LAST_FIRST)->createCursor(folder, pattern);
}

P<IFileObjectCursor> CFileSystemManager::createShellCursor(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::LAST_FIRST)->createShellCursor(uri);
}

bool CFileSystemManager::isVirtualURI(const P<IURI>& uri) {
    // Without the lock, so that it answers while a long copy runs.
    return requireFileSystem(uri, Walk::FIRST_FIRST)->isVirtualURI(uri);
}

P<IFileObject> CFileSystemManager::getFileObject(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::LAST_FIRST)->getFileObject(uri);
}

P<IURI> CFileSystemManager::getIcon() {
    return nullptr;
}

P<IStreamFactory> CFileSystemManager::getStreamFactory(const P<IURI>& /*uri*/) {
    return nullptr;
}

P<IFileInformation> CFileSystemManager::getFileInformation(const P<IURI>& uri) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::FIRST_FIRST)->getFileInformation(uri);
}

// A URI that no file system supports gives false instead of an error, as in both other deletions.
bool CFileSystemManager::deleteFile(const P<IURI>& uri, bool undoable) {
    CMutexLock lock(m_lock);
    P<IFileSystem> fileSystem = findFileSystem(uri, Walk::FIRST_FIRST);
    return fileSystem && fileSystem->deleteFile(uri, undoable);
}

bool CFileSystemManager::deleteFolder(const P<IURI>& uri, bool undoable) {
    CMutexLock lock(m_lock);
    P<IFileSystem> fileSystem = findFileSystem(uri, Walk::FIRST_FIRST);
    return fileSystem && fileSystem->deleteFolder(uri, undoable);
}

bool CFileSystemManager::deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) {
    CMutexLock lock(m_lock);
    P<IFileSystem> fileSystem = findFileSystem(uri, Walk::FIRST_FIRST);
    return fileSystem && fileSystem->deleteNonEmptyFolder(uri, undoable);
}

bool CFileSystemManager::createFolder(const P<IURI>& uri, bool failIfExists) {
    CMutexLock lock(m_lock);
    return requireFileSystem(uri, Walk::FIRST_FIRST)->createFolder(uri, failIfExists);
}

void CFileSystemManager::addFileSystem(const P<IFileSystem>& fileSystem) {
    // A null file system is rejected before locking.
    if (!fileSystem) throw CInvalidArgError(String("addFileSystem"), String("fileSystem"), this);
    CMutexLock lock(m_lock);
    // Appended at the end, so LAST_FIRST lookups try it before every earlier file system.
    m_fileSystems->add(fileSystem.get());
    IFileSystemVolumeListener* self = this;
    // A file system added while listeners exist is hooked at once, like those already registered.
    if (!m_listeners.isEmpty()) fileSystem->addVolumeListener(self);
}

// Matches by identity and removes and unhooks only the first match; a file system that is not
// registered is ignored.
void CFileSystemManager::removeFileSystem(IFileSystem* fileSystem) {
    CMutexLock lock(m_lock);
    for (int i = 0; i < m_fileSystems->getSize(); ++i) {
        P<IFileSystem> registered = fileSystemAt(i);
        if (registered.get() != fileSystem) continue;
        m_fileSystems->removeAt(i);
        IFileSystemVolumeListener* self = this;
        registered->removeVolumeListener(self);
        return;
    }
}

// Turns any CError from the lookup into null; other exceptions pass through.
P<IFileObject> CFileSystemManager::tryGetFileObject(const P<IURI>& uri) {
    try {
        return getFileObject(uri);
    } catch (const CError&) {
        return nullptr;
    }
}

int64_t CFileSystemManager::getFileSize(const P<IURI>& uri) {
    // A folder URI, a missing entry or a container entry is reported as file-not-found.
    if (isEmptyOrFolder(uri)) throw CFileNotFoundError(uri);
    P<IFileObject> entry = tryGetFileObject(uri);
    if (!entry || entry->isContainer()) throw CFileNotFoundError(uri);
    return entry->getSize();
}

P<IFileTimes> CFileSystemManager::getFileTimes(const P<IURI>& uri) {
    if (isEmptyOrFolder(uri)) throw CFileNotFoundError(uri);
    P<IFileObject> entry = tryGetFileObject(uri);
    if (!entry) throw CFileNotFoundError(uri);
    // Microsecond entry times are divided down to milliseconds and passed as local, not UTC,
    // times; 1,500,999 microseconds becomes 1,500 milliseconds.
    return createObject<CFileTimes>(__FILE__, __LINE__, entry->getCreatedTimeMicros() / 1000,
                                    entry->getLastAccessTimeMicros() / 1000,
                                    entry->getModifiedTimeMicros() / 1000, false);
}

bool CFileSystemManager::fileExists(const P<IURI>& uri) {
    // Lookup errors count as absent, and the entry must be a file, not merely exist.
    if (isEmptyOrFolder(uri)) return false;
    P<IFileObject> entry = tryGetFileObject(uri);
    return entry && entry->isFile();
}

bool CFileSystemManager::folderExists(const P<IURI>& uri) {
    // Both the URI and the entry it finds must be folders.
    if (isEmptyURI(uri) || !uri->isFolder()) return false;
    P<IFileObject> entry = tryGetFileObject(uri);
    return entry && entry->isContainer();
}

void CFileSystemManager::copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                                  const P<ICopyFileProgessListener>& listener) {
    // Whether the copy completed is dropped here.
    copyFileReporting(source, target, overwrite, listener);
}

bool CFileSystemManager::copyFileReporting(const P<IURI>& source, const P<IURI>& target,
                                           bool overwrite,
                                           const P<ICopyFileProgessListener>& listener) {
    // Returns false only when the stream copy stops before the end; a file system's own copy
    // counts as complete.
    if (isEmptyOrFolder(source) || isEmptyOrFolder(target)) throw CInvalidArgError();
    // Onto itself a copy would truncate its own source and a move delete it.
    if (source->equals(*target)) throw CInvalidArgError();
    // The lock is held for the whole copy, including nested calls such as fileExists that take it
    // again on this thread.
    CMutexLock lock(m_lock);
    // The target's file system is asked first. Only CMethodNotImplementedError falls through to
    // the streams; any other error propagates.
    if (P<IFileSystem> fileSystem = findFileSystem(target, Walk::LAST_FIRST)) {
        try {
            fileSystem->copyFile(source, target, overwrite, listener);
            return true;
        } catch (const CMethodNotImplementedError&) {
            // This file system cannot copy: the streams do.
        }
    }
    // The existence check happens only on the stream path, which does not check it itself.
    if (!overwrite && fileExists(target)) {
        throw CFileError(fileError("peru.CFileSystemManager.CopyFile.Error.FileExists",
                                   "Error copying file '%SRC%' to '%DEST%'. The file already exists.",
                                   source, target));
    }
    return copyThroughStreams(source, target, listener);
}

// A local target is written under a staging name and renamed into place, so
// a stopped or failed copy leaves an existing target as it was. Other targets
// are written directly and the partial file is deleted on a stop or failure.
bool CFileSystemManager::copyThroughStreams(const P<IURI>& source, const P<IURI>& target,
                                            const P<ICopyFileProgessListener>& listener) {
    // Only file-scheme targets are staged.
    const bool staged = isLocalFile(target);
    const P<IURI> written = staged ? stagingURIFor(target) : target;
    // Deletes what was written: a staging file through the system object, a direct target through
    // this manager's deleteFile. Its errors are swallowed so the original failure or false result
    // stays.
    auto discard = [&] {
        try {
            if (staged) {
                getGlobalObject<ISystem>()->deleteFile(written);
            } else {
                deleteFile(written, false);
            }
        } catch (...) {
            // Nothing more can be done about a partial file that stays.
        }
    };

    // Set from copyStream; false means the copy stopped before the end.
    bool completed = false;
    {
        // The stream pointers leave scope at the end of this block, before the staging file is
        // renamed or discarded.
        P<IOutStream> output;
        P<IInStream> input;
        try {
            const P<IStreamManager>& streams = getStreamManager();
            // The source first, so that one that cannot be read never touches the target.
            input = streams->createInStream(source.get(), SHARE_READ);
            output = streams->createOutStream(written.get(), SHARE_EXCLUSIVE, CREATE_ALWAYS, false);
            completed = copyStream(input.get(), output.get(), listener, COPY_BUFFER_SIZE);
            input->close();
            output->close();
        } catch (...) {
            closeQuietly(input.get());
            closeQuietly(output.get());
            // A target that could not be opened is not ours to delete.
            if (output) discard();
            throw;
        }
    }
    // A stopped copy removes the partial or staging file and reports false; a staged target keeps
    // its earlier content.
    if (!completed) {
        discard();
        return false;
    }
    if (staged) {
        try {
            // A source that cannot be looked up keeps the copy's new time. moveFile with overwrite
            // true then replaces any existing target.
            if (P<IFileObject> original = tryGetFileObject(source))
                keepModifiedTime(written, original->getModifiedTimeMicros());
            getGlobalObject<ISystem>()->moveFile(written, target, true);
        } catch (...) {
            discard();
            throw;
        }
    }
    return true;
}

bool CFileSystemManager::moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                                  const P<ICopyFileProgessListener>& listener) {
    // Returns false, keeping the source, when the copy stops or the target is missing afterwards;
    // otherwise it returns the result of deleting the source as undoable.
    if (isEmptyOrFolder(source) || isEmptyOrFolder(target)) throw CInvalidArgError();
    // A stopped copy must keep the source even when an older target stays.
    if (!copyFileReporting(source, target, overwrite, listener)) return false;
    if (!fileExists(target)) return false;
    return deleteFile(source, true);
}

bool CFileSystemManager::moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    return moveFile(source, target, overwrite, nullptr);
}

bool CFileSystemManager::moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    // copyTree throws on failure; the source is removed only when the target folder exists
    // afterwards.
    copyTree(source, target, overwrite);
    if (!folderExists(target)) return false;
    return deleteNonEmptyFolder(source, true);
}

// Recreates the source folder's tree under the target file by file, recursing into subfolders with
// the same overwrite flag.
void CFileSystemManager::copyTree(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    if (isEmptyURI(source) || !source->isFolder() || isEmptyURI(target) || !target->isFolder())
        throw CInvalidArgError();
    // Onto itself the overwrite would delete the source; inside itself the
    // copy would never end.
    if (target->toString()->startsWithAt(source->toString(), 0)) throw CInvalidArgError();
    // With overwrite, an existing target tree is deleted without undo before copying; the next
    // check catches a delete that left it in place.
    if (overwrite && folderExists(target)) deleteNonEmptyFolder(target, false);
    if (folderExists(target)) {
        throw CFileError(fileError("peru.CFileSystemManager.MoveFolderFailed.FolderExists",
                                   "Error moving folder '%SRC%' to '%DEST%'. The folder already exists.",
                                   source, target));
    }
    createFolder(target, false);
    if (!folderExists(target)) {
        throw CFileError(fileError("peru.CFileSystemManager.MoveFolderFailed.CreateFolder",
                                   "Error moving folder '%SRC%' to '%DEST%'. Could not create the folder.",
                                   source, target));
    }
    P<IFileObjectCursor> cursor = createCursor(source, String(""));
    while (cursor->next()) {
        P<IURI> entry = cursor->getURI();
        // Each entry's target is its clone, relativized against the source and resolved against
        // the target.
        P<IURI> entryTarget = entry->clone();
        entryTarget->relativize(*source);
        entryTarget->resolve(*target);
        if (cursor->isContainer()) {
            // The recursive call creates the subfolder and copies its contents.
            copyTree(entry, entryTarget, overwrite);
            continue;
        }
        // A failed file copy ends the whole tree with a general move error; files already copied
        // stay.
        try {
            copyFile(entry, entryTarget, overwrite, nullptr);
        } catch (const CError&) {
            throw CFileError(fileError("peru.CFileSystemManager.MoveFolderFailed",
                                       "Error moving folder '%SRC%' to '%DEST%'.", source, target));
        }
    }
}

// Relays a file system's event to the manager's listeners under the lock, naming the manager, not
// the file system, as the source.
void CFileSystemManager::onVolumeAdded(IFileSystem* /*source*/, const P<IURI>& volume) {
    CMutexLock lock(m_lock);
    IFileSystem* self = this;
    m_listeners.notify([&](IFileSystemVolumeListener* listener) {
        listener->onVolumeAdded(self, volume);
    });
}

void CFileSystemManager::onVolumeRemoved(IFileSystem* /*source*/, const P<IURI>& volume) {
    CMutexLock lock(m_lock);
    IFileSystem* self = this;
    m_listeners.notify([&](IFileSystemVolumeListener* listener) {
        listener->onVolumeRemoved(self, volume);
    });
}

} // namespace peru
