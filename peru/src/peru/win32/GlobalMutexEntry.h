#pragma once
// The shared state behind the global mutex objects of one name in this
// process: which thread owns it, how often, and the lock file descriptor that
// carries the lock between processes.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace peru::win32 {

struct GlobalMutexEntry {
    using Clock = std::chrono::steady_clock;

    ~GlobalMutexEntry();

    // Takes the process-local part, then the file lock; false on time-out.
    // With no deadline it waits without limit, so false then means the file
    // lock failed.
    bool acquire(const Clock::time_point* deadline);
    void release();

    std::mutex guard;
    std::condition_variable released;  // signalled when recursion drops to 0
    std::thread::id owner;             // guarded by guard
    int recursion = 0;                 // guarded by guard
    int fd = -1;                       // -1 for an unnamed mutex
};

// The entry for the name, shared with the other objects of that name in this
// process; null when its lock file cannot be made.
std::shared_ptr<GlobalMutexEntry> openGlobalMutexEntry(const std::u16string& name);

// The lock file's name for a mutex name: safe characters kept, others escaped,
// very long names shortened with a hash.
std::string globalMutexFileName(const std::u16string& name);

} // namespace peru::win32
