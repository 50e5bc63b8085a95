/*
 * Wraps the POSIX calls for one hive file and maps errno to Win32 codes. identity and read report
 * a missing file as success with exists false. replace writes a mkostemp temporary beside the file
 * and renames it over, then stats the result; sync fsyncs the file and then its folder. quarantine
 * moves a damaged file aside without overwriting, and removeStaleTemporaries deletes leftover
 * temporaries.
 */
#include "HiveFile.h"

#include <win32/winerror.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporaries are named path, this infix and six mkostemp characters; removeStaleTemporaries finds
// them by file name plus this infix.
constexpr const char* temporaryInfix = ".tmp-";

HiveFile::Identity identityOf(const struct stat& status) {
    HiveFile::Identity identity;
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    // Seconds and nanoseconds joined into one count: 2 s and 5 ns give 2000000005.
    identity.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.changedNs = std::int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    identity.size = status.st_size;
    return identity;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as failure, so the loop
        // cannot spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += std::size_t(written);
    }
    return true;
}

}  // namespace

HiveFile::HiveFile(std::string folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), path_(folder_ + '/' + fileName_) {}

DWORD HiveFile::errorFromErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_IO_DEVICE;
    }
}

DWORD HiveFile::identity(Identity& identity) const {
    struct stat status;
    if (::stat(path_.c_str(), &status) != 0) {
        identity = Identity();
        // A missing file is not an error: identity is reset to default with exists false, as read
        // reports it.
        return errno == ENOENT ? ERROR_SUCCESS : errorFromErrno(errno);
    }
    identity = identityOf(status);
    return ERROR_SUCCESS;
}

DWORD HiveFile::read(std::string& bytes, Identity& identity) const {
    bytes.clear();
    identity = Identity();
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : errorFromErrno(errno);
    struct stat status;
    DWORD result = ERROR_SUCCESS;
    if (::fstat(fd, &status) != 0) {
        result = errorFromErrno(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result = ERROR_ACCESS_DENIED;
    } else {
        identity = identityOf(status);
        char buffer[65536];
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) result = errorFromErrno(errno);
            // Zero bytes means end of file; a read error has set result and also stops here.
            if (got <= 0) break;
            bytes.append(buffer, std::size_t(got));
        }
    }
    ::close(fd);
    return result;
}

DWORD HiveFile::createFolder() const {
    std::string partial;
    std::size_t at = 0;
    while (at != std::string::npos) {
        // Creates each prefix ending before a slash, skipping a leading one: "/a/b" tries "/a",
        // then, once find returns npos, the whole "/a/b". EEXIST counts as done.
        at = folder_.find('/', at + 1);
        partial = folder_.substr(0, at);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errorFromErrno(errno);
    }
    struct stat status;
    if (::stat(folder_.c_str(), &status) != 0) return errorFromErrno(errno);
    // mkdir's EEXIST also covers a non-directory with that name, so the final stat must confirm a
    // directory.
    return S_ISDIR(status.st_mode) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
}

DWORD HiveFile::replace(const std::string& bytes, Identity& identity) const {
    std::string temporary = path_ + temporaryInfix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errorFromErrno(errno);
    DWORD result = ERROR_SUCCESS;
    // The mode is set on the descriptor, then all bytes written; a failure of either keeps the
    // errno code.
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, bytes)) result = errorFromErrno(errno);
    if (::close(fd) != 0 && result == ERROR_SUCCESS) result = errorFromErrno(errno);
    // The rename comes only after the temporary is complete and closed, so readers see either the
    // old file or the whole new one.
    if (result == ERROR_SUCCESS && ::rename(temporary.c_str(), path_.c_str()) != 0)
        result = errorFromErrno(errno);
    // On any failure the temporary is unlinked and the hive file stays as it was.
    if (result != ERROR_SUCCESS) {
        ::unlink(temporary.c_str());
        return result;
    }
    // Stats the renamed file so the identity given back is that of the file just written.
    return this->identity(identity);
}

DWORD HiveFile::sync() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : errorFromErrno(errno);
    DWORD result = ::fsync(fd) == 0 ? ERROR_SUCCESS : errorFromErrno(errno);
    ::close(fd);
    // The rename itself must reach the disk too, or a crash could bring back the old file.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder fsync is made when the folder opens, and its outcome does not change the result.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return result;
}

DWORD HiveFile::quarantine(std::string& newPath) const {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm utc;
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // Tries the bare stamp, then stamp-1, stamp-2 and so on to 999: a second damaged file within
    // the same second becomes "<name>.corrupt-<stamp>-1".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        newPath = path_ + ".corrupt-" + stamp;
        if (attempt) newPath += '-' + std::to_string(attempt);
        // Never over an earlier quarantined file: no-replace rename, else a hard link.
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
            return ERROR_SUCCESS;
        // EINVAL or ENOSYS means the no-replace rename is not supported; link also fails with
        // EEXIST on a taken name, so nothing is overwritten.
        if (errno == EINVAL || errno == ENOSYS) {
            if (::link(path_.c_str(), newPath.c_str()) == 0) {
                ::unlink(path_.c_str());
                return ERROR_SUCCESS;
            }
        }
        // EEXIST means the name is taken and the next suffix is tried; any other error ends the
        // search.
        if (errno != EEXIST) return errorFromErrno(errno);
    }
    // All 1000 names were taken.
    return ERROR_ALREADY_EXISTS;
}

void HiveFile::removeStaleTemporaries() const {
    DIR* folder = ::opendir(folder_.c_str());
    if (!folder) return;
    const std::string prefix = fileName_ + temporaryInfix;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::string_view(entry->d_name).starts_with(prefix))
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}
