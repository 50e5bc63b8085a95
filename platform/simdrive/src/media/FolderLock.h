#pragma once
// An exclusive lock on a medium's folder, so that two processes never drive
// one medium. Held for as long as the Medium is open.

#include <string>

namespace simdrive {

class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace simdrive
