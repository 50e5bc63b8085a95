#pragma once
// The share modes of the disk streams as advisory OFD locks among our own
// streams and processes: exclusive takes a write lock, shared reading a read
// lock, sharing everything none.
//
// A file written under a temporary name does not exist under its own name
// until it is complete, so its name is locked instead: through a lock file in
// the user's private runtime folder named after the folder (device and inode)
// and the name. Two streams creating the same new file meet there.

#include <cstdint>
#include <string>

namespace peru::win32 {

// Takes the share mode's lock on fd and checks that no other holder refuses
// this access; false on a conflict. A descriptor that cannot hold the lock
// counts as no conflict.
bool takeShareLock(int fd, int32_t shareMode, bool writes);

// Locks the name of path for the share mode: lockFd and lockPath receive the
// lock file; false on a conflict. Without a runtime folder or a folder to
// name, lockFd stays -1 and the name counts as locked.
bool lockFileName(const std::string& path, int32_t shareMode, bool writes, int& lockFd, std::string& lockPath);
// Releases the lock; the lock file goes when no other stream holds it.
void unlockFileName(int& lockFd, std::string& lockPath);

} // namespace peru::win32
