#pragma once
// An exclusive flock on a hive's separate lock file, held while one change is
// read, applied and written. The data file cannot carry the lock: each write
// replaces it by rename, so its inode changes.

#include <win32/types.h>

#include <string>

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Blocks until the lock is ours; a Win32 error code on failure.
    DWORD acquire(const std::string& path);

private:
    int fd_ = -1;
};
