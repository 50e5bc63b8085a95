/*
 * Takes an exclusive flock on the lock file, creating it with mode 0600, and retries while a
 * signal interrupts the wait; the lock is released when the object dies and closes the descriptor.
 */
#include "FileLock.h"

#include "HiveFile.h"

#include <win32/winerror.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

DWORD FileLock::acquire(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return HiveFile::errorFromErrno(errno);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return HiveFile::errorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}
