/*
 * Opens one disk file for reading, writing or both, under share locks that other streams on the
 * same file respect, and exposes it as a seekable stream. The constructor calls open() until the
 * share lock is granted. open() decides how the descriptor is made: a file created without
 * deleteOnClose is written under a hidden temporary name beside its target. closeFile() is the
 * single exit; it drops the locks and either syncs and renames a temporary file over its target or
 * deletes it. Every public call takes m_mutex, and the stream is closed whenever m_fd is below
 * zero.
 */
#include "peru/win32/CDiskIOStream.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <cstdio>
#include <cstdlib>

#include "peru/CCastError.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMutexLock.h"
#include "peru/CStreamClosedError.h"
#include "peru/cast.h"
#include "peru/win32/win32Errors.h"
#include "peru/createObject.h"
#include "diskFileErrors.h"
#include "shareLocks.h"

namespace peru::win32 {

namespace {

// Room left in a folder entry name for the temporary name's decoration.
constexpr size_t MAX_TEMP_BASE_LENGTH = 200;
// Each name collision costs one attempt, and after this many attempts openTemporary gives up with
// EEXIST.
constexpr int TEMP_NAME_ATTEMPTS = 100;
// With the delay, a writer waits at most 12 × 250 ms = 3 s for a share lock before failing.
constexpr int SHARING_RETRIES = 12;
constexpr auto SHARING_RETRY_DELAY = std::chrono::milliseconds(250);
constexpr uint32_t SHARING_VIOLATION = 32;

// Maps the stream's access bits to open() flags; with neither bit set, the file is opened
// read-only.
int accessFlagsOf(int32_t access) {
    const bool reads = (access & CDiskIOStream::AccessRead) != 0;
    const bool writes = (access & CDiskIOStream::AccessWrite) != 0;
    if (reads && writes) return O_RDWR;
    return writes ? O_WRONLY : O_RDONLY;
}

// A file we create must be writable even when the caller only reads it.
int creatingFlagsOf(int accessFlags) {
    return accessFlags == O_RDONLY ? O_RDWR : accessFlags;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a path with no slash gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Returns everything after the last slash, or the whole path when there is none.
std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a symbolic link so that replacing the file keeps the link.
std::string replacedFileOf(const std::string& path) {
    struct stat info;
    // Only a link is resolved. A regular file, a missing path, a failing lstat or a link that
    // realpath cannot resolve keeps the path unchanged.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return path;
    return resolved;
}

// Asks the kernel for random bytes without blocking. When that does not fill all eight bytes, it
// mixes the process id, a call counter and a stack address instead; a repeated value only costs a
// retry because openTemporary creates with O_EXCL.
uint64_t randomSuffix() {
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        static uint64_t counter = 0;
        value = (static_cast<uint64_t>(getpid()) << 32) ^ ++counter ^
                reinterpret_cast<uintptr_t>(&value);
    }
    return value;
}

} // namespace

CDiskIOStream::CDiskIOStream(const IURI& uri, int32_t shareMode, int32_t openMode, int32_t access,
                             bool deleteOnClose)
    : m_mutex(createMutex()), m_uri(uri.clone()), m_deleteOnClose(deleteOnClose) {
    // A URI without a disk path fails as not found before the modes are checked or any file is
    // touched.
    m_path = diskPathOf(uri);
    if (m_path.empty()) throw CFileNotFoundError(m_uri);
    if (shareMode < ShareExclusive || shareMode > ShareReadWrite) throw CInvalidArgError();
    if (openMode < OpenExisting || openMode > OpenAlways) throw CInvalidArgError();
    const bool writes = (access & AccessWrite) != 0;
    // Only writers that do not share writing wait for a lock; readers and ShareReadWrite writers
    // fail on the first refusal.
    const int retries = writes && shareMode != ShareReadWrite ? SHARING_RETRIES : 0;
    // open() returns false only when a share lock is refused and throws for every other failure,
    // so only lock conflicts are retried. With 12 retries that means at most 13 attempts and 12
    // pauses before the sharing-violation error.
    for (int attempt = 0; !open(shareMode, openMode, access); ++attempt) {
        if (attempt >= retries) throwWin32Error(SHARING_VIOLATION, String(null));
        std::this_thread::sleep_for(SHARING_RETRY_DELAY);
    }
}

// Destruction commits like close(), so an unclosed temporary file is still synced and renamed over
// its target.
CDiskIOStream::~CDiskIOStream() {
    try {
        closeFile(true);
    } catch (...) {
        // A destructor cannot report; the temporary file is already removed.
    }
}

// Returns true with m_fd set and the locks held. Returns false, after undoing everything, when a
// share lock is refused, so the caller can try again; any other failure throws.
bool CDiskIOStream::open(int32_t shareMode, int32_t openMode, int32_t access) {
    const int accessFlags = accessFlagsOf(access);
    const bool writes = (access & AccessWrite) != 0;
    int fd = -1;
    if (openMode == CreateAlways && m_deleteOnClose) {
        // Emptied only once the share lock is ours, so a refused open leaves
        // the other stream's file as it was.
        fd = ::open(m_path.c_str(), creatingFlagsOf(accessFlags) | O_CREAT | O_CLOEXEC, 0666);
    } else if (openMode == CreateAlways) {
        // The old contents stay whole until closeFile renames the new file over them.
        fd = openTemporary(accessFlags);
    } else {
        fd = ::open(m_path.c_str(), accessFlags | O_CLOEXEC);
        // OpenAlways creates a missing file the same way CreateAlways would.
        if (fd < 0 && errno == ENOENT && openMode == OpenAlways) {
            fd = m_deleteOnClose ? ::open(m_path.c_str(),
                                          creatingFlagsOf(accessFlags) | O_CREAT | O_CLOEXEC, 0666)
                                 : openTemporary(accessFlags);
        }
    }
    // openTemporary sets errno when it returns -1, so its failures are reported here too.
    if (fd < 0) throwDiskOpenError(errno, *m_uri);

    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throwSystemError(error);
    }
    // Opening a folder read-only succeeds, so folders are refused here, after the fact.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw CFileAccessDeniedError(m_uri);
    }
    m_fd = fd;
    // The lock sits on a descriptor of its own that can hold a write lock
    // even for a reading stream; a new file written under a temporary name
    // is locked through its name and the file it replaces, if any: the one
    // other streams hold.
    const int lockFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int lockFd = fd;
    const int fdAccess = accessFlagsOf(access);
    const bool fdCannotLock = (shareMode == ShareExclusive && fdAccess == O_RDONLY) ||
                              (shareMode == ShareRead && fdAccess == O_WRONLY);
    // A temporary file, exclusive sharing on a read-only descriptor and ShareRead on a write-only
    // one all take the lock through a second descriptor on m_path. If that path does not exist, as
    // for a brand new file, m_lockFd stays -1 and no file lock is taken.
    if (!m_tempPath.empty() || fdCannotLock) {
        m_lockFd = ::open(m_path.c_str(), O_RDWR | lockFlags);
        if (m_lockFd < 0) m_lockFd = ::open(m_path.c_str(), O_RDONLY | lockFlags);
        lockFd = m_lockFd;
    }
    const bool nameLocked =
        m_tempPath.empty() || lockFileName(m_path, shareMode, writes, m_nameLockFd, m_nameLockPath);
    if (nameLocked && (lockFd < 0 || takeShareLock(lockFd, shareMode, writes))) {
        // Truncating only once the lock is held keeps a refused CreateAlways from emptying a file
        // another stream is using. A temporary file starts empty and needs no truncation.
        if (openMode == CreateAlways && m_tempPath.empty() && ftruncate(fd, 0) != 0) {
            const int error = errno;
            closeFile(false);
            throwSystemError(error);
        }
        return true;
    }
    // Restores the state from before the attempt, with any temporary file removed, so the next
    // attempt picks a new temporary name.
    abandonOpen();
    return false;
}

void CDiskIOStream::abandonOpen() {
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
    unlockFileName(m_nameLockFd, m_nameLockPath);
    ::close(m_fd);
    m_fd = -1;
}

// "/data/report.txt" gets the temporary name "/data/.report.txt.<16 hex digits>.tmp". A folder
// target is refused, and an existing target the effective user cannot write fails up front. On
// success m_path becomes the resolved target and m_tempPath the new name.
int CDiskIOStream::openTemporary(int accessFlags) {
    const std::string target = replacedFileOf(m_path);
    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw CFileAccessDeniedError(m_uri);
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throwDiskOpenError(errno, *m_uri);

    std::string base = baseNameOf(target);
    // A 300-character base is cut to 200, so with the dots and suffix the name has 1 + 200 + 1 +
    // 16 + 4 = 222 characters.
    if (base.size() > MAX_TEMP_BASE_LENGTH) base.resize(MAX_TEMP_BASE_LENGTH);
    const std::string prefix = folderOf(target) + "/." + base + ".";
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%016llx.tmp",
                      static_cast<unsigned long long>(randomSuffix()));
        const std::string tempPath = prefix + suffix;
        const int fd = ::open(tempPath.c_str(),
                              creatingFlagsOf(accessFlags) | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        // Any error other than a collision returns at once with errno intact, for the caller's
        // throwDiskOpenError.
        if (fd < 0) return fd;
        // Copies the permission bits of the file being replaced; a failure here is ignored.
        if (exists) (void)fchmod(fd, existing.st_mode & 07777);
        m_path = target;
        m_tempPath = tempPath;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// m_fd is cleared first, so a second call returns at once and the stream stays closed even if a
// later step throws.
void CDiskIOStream::closeFile(bool commit) {
    if (m_fd < 0) return;
    const int fd = m_fd;
    m_fd = -1;
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    if (m_tempPath.empty()) {
        ::close(fd);
        // A deleteOnClose file is removed by name after its descriptor is closed.
        if (m_deleteOnClose) ::unlink(m_path.c_str());
        return;
    }
    const std::string tempPath = m_tempPath;
    m_tempPath.clear();
    // Keeps the first errno of fsync, close and rename. The value -1 marks a deliberate discard
    // (commit false or a failed write), which is cleaned up but not thrown.
    int error = 0;
    if (!commit || m_writeFailed) {
        ::close(fd);
        error = -1;
    } else {
        if (fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && ::rename(tempPath.c_str(), m_path.c_str()) != 0) error = errno;
    }
    // The name is free once the new file is in place or given up.
    if (error != 0) ::unlink(tempPath.c_str());
    unlockFileName(m_nameLockFd, m_nameLockPath);
    // Only real system errors reach the caller, never the -1 of a discard.
    if (error > 0) throwSystemError(error);
}

// Every operation except isClosed, close and getURI reaches this check before using m_fd, so those
// operations throw once the stream is closed.
void CDiskIOStream::checkOpen() const {
    if (m_fd < 0) throw CStreamClosedError();
}

int64_t CDiskIOStream::getPosition() {
    CMutexLock lock(m_mutex);
    checkOpen();
    const off_t position = lseek(m_fd, 0, SEEK_CUR);
    if (position < 0) throwSystemError(errno);
    return position;
}

int64_t CDiskIOStream::getSize() {
    CMutexLock lock(m_mutex);
    checkOpen();
    struct stat info;
    // For a temporary file this is the size of the new file, not of the target it replaces.
    if (fstat(m_fd, &info) != 0) throwSystemError(errno);
    return info.st_size;
}

bool CDiskIOStream::isClosed() {
    CMutexLock lock(m_mutex);
    return m_fd < 0;
}

void CDiskIOStream::close() {
    CMutexLock lock(m_mutex);
    closeFile(true);
}

P<IURI> CDiskIOStream::getURI() {
    CMutexLock lock(m_mutex);
    return m_uri;
}

void CDiskIOStream::read(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    // Holds the mutex across readSome, which takes it again. A short read throws, although the
    // bytes read so far are consumed and the position has moved past them.
    if (readSome(destination, count) < count) throw CEndOfStreamError();
}

int32_t CDiskIOStream::readSome(void* destination, int32_t count) {
    CMutexLock lock(m_mutex);
    checkOpen();
    if (count < 0) throw CInvalidArgError(String("readSome"), String("count"), this);
    // A zero count returns 0 without a system call.
    if (count == 0) return 0;
    ssize_t got;
    do {
        got = ::read(m_fd, destination, static_cast<size_t>(count));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throwSystemError(errno);
    // Makes a single read call, retried on EINTR. The result may be less than count, and 0 means
    // end of file.
    return static_cast<int32_t>(got);
}

int32_t CDiskIOStream::readImmediate(void* destination, int32_t count) {
    return readSome(destination, count);
}

void CDiskIOStream::skip(int32_t count) {
    // There is no bounds check; lseek allows moving past the end, and later reads there return
    // nothing.
    seekRelative(count);
}

int32_t CDiskIOStream::skipSome(int32_t count) {
    CMutexLock lock(m_mutex);
    const int64_t size = getSize();
    const int64_t position = getPosition();
    // Clamps to the bytes left. With size 100 and position 90, a count of 25 becomes 10; a
    // position already past the end gives 0.
    if (position + count > size) count = static_cast<int32_t>(position < size ? size - position : 0);
    seekRelative(count);
    return count;
}

int32_t CDiskIOStream::skipImmediate(int32_t count) {
    return skipSome(count);
}

bool CDiskIOStream::isEndOfStream() {
    CMutexLock lock(m_mutex);
    return getPosition() >= getSize();
}

void CDiskIOStream::write(const void* source, int32_t count) {
    CMutexLock lock(m_mutex);
    checkOpen();
    if (count < 0) throw CInvalidArgError(String("write"), String("count"), this);
    const char* bytes = static_cast<const char*>(source);
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
        const ssize_t written = ::write(m_fd, bytes, left);
        // After a partial write, the loop continues from where it stopped until all count bytes
        // are written.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            // Marks the stream so closeFile discards a temporary file instead of renaming a partly
            // written file over its target.
            m_writeFailed = true;
            throwSystemError(errno);
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
}

int32_t CDiskIOStream::writeSome(const void* source, int32_t count) {
    write(source, count);
    // write either writes every byte or throws, so count is the amount written.
    return count;
}

void CDiskIOStream::flush() {
    CMutexLock lock(m_mutex);
    checkOpen();
    // EINVAL is ignored, as fsync reports it for descriptors that cannot be synced. Any other
    // failure also marks the stream so a temporary file is discarded at close.
    if (fsync(m_fd) != 0 && errno != EINVAL) {
        m_writeFailed = true;
        throwSystemError(errno);
    }
}

P<IStreamMarker> CDiskIOStream::createMarker() {
    // The marker records only the absolute position, so resetting to it is a seek to that offset.
    return createObject<CMarker>(__FILE__, __LINE__, getPosition());
}

void CDiskIOStream::resetToMarker(IStreamMarker* marker) {
    if (!marker) throw CInvalidArgError(String("resetToMarker"), String("marker"), this);
    IMarker* diskMarker = tryCast<IMarker>(marker);
    // Only markers that implement IMarker are accepted; any other marker fails the cast.
    if (!diskMarker) throw CCastError(marker, typeid(IMarker));
    seekFromBegin(diskMarker->getPosition());
}

void CDiskIOStream::seek(int64_t offset, int whence) {
    CMutexLock lock(m_mutex);
    checkOpen();
    // A resulting position below zero fails in lseek and is thrown as a system error; positions
    // past the end are allowed.
    if (lseek(m_fd, offset, whence) < 0) throwSystemError(errno);
}

void CDiskIOStream::seekFromBegin(int64_t position) {
    seek(position, SEEK_SET);
}

void CDiskIOStream::seekFromEnd(int64_t offset) {
    seek(offset, SEEK_END);
}

void CDiskIOStream::seekRelative(int64_t offset) {
    seek(offset, SEEK_CUR);
}

} // namespace peru::win32
