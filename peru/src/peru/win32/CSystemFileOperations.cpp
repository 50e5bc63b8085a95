// The system object's file and folder operations. "file" URIs are served
// here and by the system's own disk file system; every other URI is handed to
// the process-wide file-system manager, which finds its file system.

#include "peru/win32/CSystem.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <win32/winerror.h>

#include "defaultApplications.h"
#include "localFileOperations.h"
#include "localPaths.h"
#include "pathText.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CFileTimes.h"
#include "peru/CInvalidArgError.h"
#include "peru/CStringFormat.h"
#include "peru/ICopyFileProgessListener.h"
#include "peru/IFileInformation.h"
#include "peru/IFileSystemManager.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CFileInformation.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/win32Errors.h"
#include "systemFileTexts.h"

// The child started in openWithShell inherits this process's environment through it.
extern char** environ;

namespace peru::win32 {

namespace {

constexpr int64_t UNIX_EPOCH_MILLIS_SINCE_1900 = 2208988800LL * 1000;

// The kernel path of a "file" URI; CInvalidArgError when the URI has no path.
std::string requiredLocalPath(const P<IPathes>& pathes, const IURI* uri) {
    // The path may still come back empty from localPathOf; callers map that to
    // ERROR_PATH_NOT_FOUND or to a failure.
    if (pathes->uriToPath(uri, false)->isNull()) throw CInvalidArgError();
    return localPathOf(uri);
}

int64_t millisSince1900(const struct statx_timestamp& time) {
    // Sub-millisecond parts are dropped: 1 s and 2,500,000 ns give 1002 ms before the 1900 offset
    // is added.
    return time.tv_sec * 1000 + time.tv_nsec / 1000000 + UNIX_EPOCH_MILLIS_SINCE_1900;
}

bool areFileURIs(const IURI* source, const IURI* target) {
    // The local code runs only when both URIs are "file" URIs; a mixed pair goes to the
    // file-system manager.
    return isFileURI(source) && isFileURI(target);
}

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent.
    return (x11 && *x11) || (wayland && *wayland);
}

void reapInBackground(pid_t child) {
    // A detached thread waits for the child so it does not remain a zombie; a wait cut short by a
    // signal is repeated.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void CSystem::openWithShell(const P<IURI>& uri) {
    // Without an X11 or Wayland display nothing is started, and a failed spawn is not reported
    // either.
    if (!hasDisplay()) return;
    std::string target = toUtf8(uriToPath(uri, true));
    if (target.empty()) return;
    // A name starting with "-" would be read as an option of the opener.
    if (target[0] == '-') target = "./" + target;
    // These are writable arrays because posix_spawnp takes an argument vector of non-const char
    // pointers; it searches PATH for the program.
    char program[] = "xdg-open";
    char* const arguments[] = {program, target.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) == 0) reapInBackground(child);
}

P<IURI> CSystem::getOpeningProgram(const P<IURI>& uri) {
    const std::string program = findOpeningProgram(localPathOf(uri.get()));
    // When no opening program is known, the result is a null URI.
    if (program.empty()) return nullptr;
    return pathToURI(stringFromUTF8(program.c_str()));
}

bool CSystem::exists(const P<IURI>& uri) {
    if (!isFileURI(uri)) {
        const P<IFileSystemManager>& manager = getFileSystemManager();
        // Outside "file" URIs, either a file or a folder of that name counts; a null URI gives
        // false.
        return uri && (manager->fileExists(uri) || manager->folderExists(uri));
    }
    return m_pathes->fileExists(uri);
}

bool CSystem::isFolder(const P<IURI>& uri) {
    if (!isFileURI(uri)) return uri && getFileSystemManager()->folderExists(uri);
    // A "file" URI without a path is reported as not a folder rather than as an error.
    if (m_pathes->uriToPath(uri, false)->isNull()) return false;
    return localfs::isFolder(localPathOf(uri));
}

int64_t CSystem::getFileSize(const P<IURI>& uri) {
    if (!isFileURI(uri)) return getFileSystemManager()->getFileSize(uri);
    const std::string path = localPathOf(uri);
    struct stat info {};
    // stat follows links, so a link reports its target's size; folders report 0, and a missing
    // entry throws CFileNotFoundError.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) throw CFileNotFoundError(uri->clone());
    return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

P<IFileInformation> CSystem::getFileInformation(const P<IURI>& uri) {
    if (!isFileURI(uri)) return getFileSystemManager()->getFileInformation(uri);
    return createObject<CFileInformation>(__FILE__, __LINE__, uri);
}

bool CSystem::waitForExclusiveAccess(const P<IURI>& uri, int32_t timeoutMs, int32_t intervalMs, bool mustExist) {
    // Only "file" URIs can be waited on; others return false at once, and a URI whose parent has
    // no path throws CInvalidArgError.
    if (!isFileURI(uri)) return false;
    const P<IURI> parent = uri->getParent();
    if (!parent || m_pathes->uriToPath(parent, false)->isNull()) throw CInvalidArgError();
    const std::string path = requiredLocalPath(m_pathes, uri);
    // Waits at least 100 ms between tries but never longer than the timeout; a negative timeout
    // keeps trying until access is gained. E.g. timeout 250 with interval 50 tries at 0, 100, 200
    // and 300 ms; timeout 30 tries at 0 and 30 ms; timeout 0 tries once.
    int32_t step = std::max(intervalMs, 100);
    if (timeoutMs >= 0) step = std::min(step, timeoutMs);
    int64_t remaining = timeoutMs;
    for (;;) {
        if (!path.empty() && localfs::tryExclusiveAccess(path, mustExist)) return true;
        if (timeoutMs >= 0 && (remaining <= 0 || step <= 0)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        // Each pause counts as at least 100 ms against the remaining time, even when the step is
        // shorter.
        if (timeoutMs >= 0) remaining -= std::max(step, 100);
    }
}

void CSystem::moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                       ICopyFileProgessListener* listener) {
    if (!areFileURIs(source, target)) {
        getFileSystemManager()->moveFile(source, target, overwrite, P<ICopyFileProgessListener>(listener));
        return;
    }
    // The size is read first, so a missing source throws CFileNotFoundError before any other
    // check.
    const int64_t size = getFileSize(source);
    const String sourcePath = uriToPath(source, false);
    const String targetPath = uriToPath(target, false);
    if (sourcePath->isNull() || targetPath->isNull()) throw CInvalidArgError();
    // The listener sees 0 of the size now and the full size only after a successful move, with no
    // steps in between.
    if (listener) listener->onProgress(0, size);

    const std::string from = localPathOf(source);
    const std::string to = localPathOf(target);
    // Stays ERROR_PATH_NOT_FOUND when either URI has no local path.
    uint32_t code = ERROR_PATH_NOT_FOUND;
    if (!from.empty() && !to.empty()) {
        code = overwrite ? localfs::moveReplacing(from, to, false) : localfs::moveItem(from, to);
    }
    if (code == ERROR_SUCCESS) {
        if (listener) listener->onProgress(size, size);
        return;
    }
    // The numeric error code and its system text are appended to the localized message.
    CStringFormat suffix(String(" (Code: %d, %s)"));
    suffix.doInt(code, false);
    suffix.doString(getSystemErrorText(code));
    throw CFileError(localizedText("peru.CSystem.MoveFileFailed", "Error moving file '%SRC%' to '%DEST%'.",
                                   {{"%SRC%", sourcePath}, {"%DEST%", targetPath}}) +
                     suffix.getText());
}

void CSystem::moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    moveFile(source, target, overwrite, nullptr);
}

// Unlike moveFile, there is no progress here, and a failure names the URIs rather than paths,
// without an error code.
void CSystem::moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    if (!areFileURIs(source, target)) {
        getFileSystemManager()->moveFolder(source, target, overwrite);
        return;
    }
    const std::string from = requiredLocalPath(m_pathes, source);
    const std::string to = requiredLocalPath(m_pathes, target);
    uint32_t code = ERROR_PATH_NOT_FOUND;
    if (!from.empty() && !to.empty()) {
        code = overwrite ? localfs::moveReplacing(from, to, true) : localfs::moveItem(from, to);
    }
    if (code == ERROR_SUCCESS) return;
    throw CFileError(localizedText("peru.CSystem.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.",
                                   {{"%SRC%", source->toString()}, {"%DEST%", target->toString()}}));
}

void CSystem::copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                       ICopyFileProgessListener* listener) {
    if (!areFileURIs(source, target)) {
        getFileSystemManager()->copyFile(source, target, overwrite, P<ICopyFileProgessListener>(listener));
        return;
    }
    const std::string from = requiredLocalPath(m_pathes, source);
    const std::string to = requiredLocalPath(m_pathes, target);
    // The listener goes to the local copy, which ends with ERROR_REQUEST_ABORTED when the listener
    // stops it.
    const uint32_t code =
        from.empty() || to.empty() ? ERROR_PATH_NOT_FOUND : localfs::copyFile(from, to, overwrite, listener);
    if (code == ERROR_SUCCESS) return;
    // The listener stopped the copy; the target is as it was.
    if (code == ERROR_REQUEST_ABORTED && listener) return;
    throw CFileError(localizedText("peru.CFileSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%' (%MSG%).",
                                   {{"%SRC%", uriToPath(source, false)},
                                    {"%DEST%", uriToPath(target, false)},
                                    {"%MSG%", getSystemErrorText(code)}}));
}

void CSystem::copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) {
    copyFile(source, target, overwrite, nullptr);
}

bool CSystem::deleteFile(const P<IURI>& uri) {
    // A null or empty URI deletes nothing and gives false, before any scheme is looked at.
    if (!uri || uri->isEmpty()) return false;
    if (!isFileURI(uri)) return getFileSystemManager()->deleteFile(uri, false);
    // Local files go to localfs directly, not through the disk file system's recycle path.
    return localfs::deleteFile(localPathOf(uri));
}

bool CSystem::recycleFile(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return false;
    if (!isFileURI(uri)) return getFileSystemManager()->deleteFile(uri, true);
    // Local files are recycled through the system's own disk file system, which recycleFolder uses
    // too.
    return m_fileSystem->deleteFile(uri, true);
}

bool CSystem::deleteFolder(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return false;
    if (!isFileURI(uri)) return getFileSystemManager()->deleteFolder(uri, false);
    const std::string path = localPathOf(uri);
    // rmdir only removes empty folders; any failure, a missing path included, gives false.
    return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool CSystem::deleteFolderTree(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return false;
    // Non-empty folders are removed with their contents; the manager is not asked to recycle.
    if (!isFileURI(uri)) return getFileSystemManager()->deleteNonEmptyFolder(uri, false);
    return localfs::deleteTree(localPathOf(uri));
}

bool CSystem::recycleFolder(const P<IURI>& uri) {
    if (!uri || uri->isEmpty()) return false;
    if (!isFileURI(uri)) return getFileSystemManager()->deleteFolder(uri, true);
    return m_fileSystem->deleteFolder(uri, true);
}

void CSystem::createFolder(const P<IURI>& uri, bool failIfExists) {
    if (!isFileURI(uri)) {
        getFileSystemManager()->createFolder(uri, failIfExists);
        return;
    }
    const String folder = uriToPath(uri, false);
    const std::string path = requiredLocalPath(m_pathes, uri);
    // mkdir asks for mode 0777, which the process umask narrows.
    if (!path.empty() && ::mkdir(path.c_str(), 0777) == 0) return;
    // An empty local path is handled as if mkdir had reported ENOENT.
    const int error = path.empty() ? ENOENT : errno;
    if (error == EEXIST) {
        // A file of that name is never taken for the folder.
        if (!localfs::isFolder(path)) {
            throw CFileError(localizedText("peru.CFileSystem.CreateFolderFailed.FolderIsFile",
                                           "Error creating folder '%DIR%' - the URI specified is not a folder.",
                                           {{"%DIR%", folder}}));
        }
        if (!failIfExists) return;
        throw CFileError(localizedText("peru.CFileSystem.CreateFolderFailed.FolderExists",
                                       "Error creating folder '%DIR%' (%MSG%).",
                                       {{"%DIR%", folder}, {"%MSG%", getSystemErrorText(ERROR_ALREADY_EXISTS)}}));
    }
    // Any other errno value is turned into a Windows error code for the system error text.
    throw CFileError(localizedText("peru.CFileSystem.CreateFolderFailed", "Error creating folder '%DIR%' (%MSG%).",
                                   {{"%DIR%", folder}, {"%MSG%", getSystemErrorText(win32ErrorFromErrno(error))}}));
}

// Creates missing ancestors first, from the top down: for /a/b/c with only /a present it makes
// /a/b, then /a/b/c. When the parent is still not a folder afterwards, nothing is created and
// nothing is thrown here.
void CSystem::createFolders(const P<IURI>& uri, bool failIfExists) {
    // The root, or a URI without a parent, ends the recursion.
    if (!uri || uri->isRoot()) return;
    const P<IURI> parent = uri->getParent();
    if (!parent) return;
    if (!isFolder(parent)) createFolders(parent, failIfExists);
    if (isFolder(parent)) createFolder(uri, failIfExists);
}

P<IFileTimes> CSystem::createFileTimes(const P<IURI>& uri) {
    if (!isFileURI(uri)) return getFileSystemManager()->getFileTimes(uri);
    const std::string path = localPathOf(uri);
    struct statx info {};
    // statx with flags 0 follows links; a missing entry or an empty path throws
    // CFileNotFoundError.
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        throw CFileNotFoundError(uri->clone());
    }
    // Linux file systems may not record a creation time; the last write
    // stands in for it then.
    const int64_t created = (info.stx_mask & STATX_BTIME) ? millisSince1900(info.stx_btime)
                                                          : millisSince1900(info.stx_mtime);
    return createObject<CFileTimes>(__FILE__, __LINE__, created, millisSince1900(info.stx_atime),
                                    millisSince1900(info.stx_mtime), true);
}

} // namespace peru::win32
