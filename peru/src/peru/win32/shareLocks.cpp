#include "shareLocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "peru/win32/CDiskIOStream.h"
#include "peru/win32/privateRuntimeFolder.h"

namespace peru::win32 {

namespace {

// A lock file that another stream removed between its opening and its
// locking is tried again; more attempts than that mean something is wrong.
constexpr int NAME_LOCK_ATTEMPTS = 8;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

uint64_t hashOf(const std::string& text) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string lockPathOf(const std::string& path) {
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) != 0) return {};
    const std::string runtimeFolder = getPrivateRuntimeFolder("share");
    if (runtimeFolder.empty()) return {};
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char fileName[80];
    std::snprintf(fileName, sizeof fileName, "/%llx-%llx-%016llx.lock", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino), static_cast<unsigned long long>(hashOf(name)));
    return runtimeFolder + fileName;
}

// The descriptor still names the lock file: nobody removed it meanwhile.
bool isCurrentLockFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

} // namespace

bool takeShareLock(int fd, int32_t shareMode, bool writes) {
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    if (shareMode != CDiskIOStream::ShareReadWrite) {
        lock.l_type = shareMode == CDiskIOStream::ShareExclusive ? F_WRLCK : F_RDLCK;
        // Descriptors that cannot hold the lock (read-only files) go unlocked.
        if (fcntl(fd, F_OFD_SETLK, &lock) != 0) return errno != EAGAIN && errno != EACCES;
    }
    // Without a lock of its own the stream still must not write where another
    // one shares nothing or only reading, nor read where another shares nothing.
    struct flock probe {};
    probe.l_whence = SEEK_SET;
    probe.l_type = writes ? F_WRLCK : F_RDLCK;
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;
    return probe.l_type == F_UNLCK;
}

bool lockFileName(const std::string& path, int32_t shareMode, bool writes, int& lockFd, std::string& lockPath) {
    const std::string namePath = lockPathOf(path);
    if (namePath.empty()) return true;
    for (int attempt = 0; attempt < NAME_LOCK_ATTEMPTS; ++attempt) {
        const int fd = ::open(namePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return true;
        if (!takeShareLock(fd, shareMode, writes)) {
            ::close(fd);
            return false;
        }
        if (isCurrentLockFile(fd, namePath)) {
            lockFd = fd;
            lockPath = namePath;
            return true;
        }
        ::close(fd);
    }
    return true;
}

void unlockFileName(int& lockFd, std::string& lockPath) {
    if (lockFd < 0) return;
    // Removed only by a holder that can have it alone; a stream that opened
    // it meanwhile sees that it was removed and makes a new one.
    struct flock alone {};
    alone.l_whence = SEEK_SET;
    alone.l_type = F_WRLCK;
    if (fcntl(lockFd, F_OFD_SETLK, &alone) == 0) ::unlink(lockPath.c_str());
    ::close(lockFd);
    lockFd = -1;
    lockPath.clear();
}

} // namespace peru::win32
