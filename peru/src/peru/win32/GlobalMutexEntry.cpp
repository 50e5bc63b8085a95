/*
 * Backs a named cross-process mutex with an open-file-description lock on a file in a private
 * runtime folder, plus a process-local owner and recursion count. openGlobalMutexEntry shares one
 * entry per lock file among this process's objects through a weak-pointer registry. acquire first
 * claims the entry for the calling thread under guard, then takes the file lock outside guard.
 * release drops the file lock when the count returns to zero.
 */
#include "GlobalMutexEntry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "peru/utfConversion.h"
#include "peru/win32/privateRuntimeFolder.h"

namespace peru::win32 {

namespace {

const auto POLL_INTERVAL = std::chrono::milliseconds(5);
const std::size_t MAX_FILE_NAME = 200;

// OFD locks belong to the open file rather than to the process, so two descriptors in one process
// still exclude each other. The zeroed l_start and l_len cover the whole file. A call interrupted
// by a signal (EINTR) is retried.
bool setFileLock(int fd, short type, bool wait) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool isSafeFileNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Takes the file lock, polling until the deadline when there is one.
bool lockFile(int fd, const GlobalMutexEntry::Clock::time_point* deadline) {
    if (!deadline) return setFileLock(fd, F_WRLCK, true);
    for (;;) {
        if (setFileLock(fd, F_WRLCK, false)) return true;
        // A busy lock reports EAGAIN or EACCES and is retried every 5 ms; any other error ends the
        // attempt.
        if (errno != EAGAIN && errno != EACCES) return false;
        if (GlobalMutexEntry::Clock::now() >= *deadline) return false;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

std::mutex registryGuard;
std::map<std::string, std::weak_ptr<GlobalMutexEntry>> registry;  // guarded by registryGuard

} // namespace

GlobalMutexEntry::~GlobalMutexEntry() {
    if (fd >= 0) ::close(fd);
}

bool GlobalMutexEntry::acquire(const Clock::time_point* deadline) {
    const std::thread::id self = std::this_thread::get_id();
    {
        std::unique_lock<std::mutex> lock(guard);
        // Re-entry by the owning thread only counts up, because the file lock is already held.
        if (recursion > 0 && owner == self) {
            ++recursion;
            return true;
        }
        // Other threads wait for the count to reach zero, which release or a failed acquire
        // signals.
        const auto isFree = [this] { return recursion == 0; };
        if (!deadline) {
            released.wait(lock, isFree);
        } else if (!released.wait_until(lock, *deadline, isFree)) {
            return false;
        }
        // Claimed for this thread while the file lock is taken outside the guard.
        owner = self;
        recursion = 1;
    }
    // An unnamed entry has no file, so the local claim is the whole lock. Meanwhile, other threads
    // of this process wait on the condition variable rather than on the file.
    if (fd < 0 || lockFile(fd, deadline)) return true;
    // The file lock failed or timed out, so the claim is undone and one waiter is woken to try in
    // turn.
    std::lock_guard<std::mutex> lock(guard);
    owner = {};
    recursion = 0;
    released.notify_one();
    return false;
}

void GlobalMutexEntry::release() {
    std::lock_guard<std::mutex> lock(guard);
    // A release from a thread that does not own the entry is ignored.
    if (recursion == 0 || owner != std::this_thread::get_id()) return;
    if (--recursion > 0) return;
    // The file is unlocked only at the outermost release.
    if (fd >= 0) setFileLock(fd, F_UNLCK, false);
    owner = {};
    released.notify_one();
}

std::string globalMutexFileName(const std::u16string& name) {
    const std::string utf8 = wstringToUtf8(name);
    std::string escaped;
    for (unsigned char c : utf8) {
        if (isSafeFileNameChar(c)) {
            escaped += char(c);
            continue;
        }
        char hex[4];
        // Each unsafe byte of the UTF-8 form becomes %XX, so "a b" becomes "a%20b" and no "/"
        // reaches the path.
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        escaped += hex;
    }
    if (escaped.size() > MAX_FILE_NAME) {
        // A long name keeps its first 183 escaped characters plus "~" and 16 hex digits, exactly
        // 200 characters before ".lock". Because the hash covers the full name, names sharing a
        // long prefix still differ.
        uint64_t hash = 14695981039346656037ull;  // FNV-1a of the whole name
        for (unsigned char c : utf8) hash = (hash ^ c) * 1099511628211ull;
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
        escaped = escaped.substr(0, MAX_FILE_NAME - 17) + suffix;
    }
    return escaped + ".lock";
}

std::shared_ptr<GlobalMutexEntry> openGlobalMutexEntry(const std::u16string& name) {
    // An empty name gives a private entry with no lock file, shared with no one.
    if (name.empty()) return std::make_shared<GlobalMutexEntry>();
    const std::string folder = getPrivateRuntimeFolder("mutex");
    if (folder.empty()) return nullptr;
    const std::string path = folder + "/" + globalMutexFileName(name);

    std::lock_guard<std::mutex> lock(registryGuard);
    // registry[path] inserts an empty slot when the path is absent; an expired entry also falls
    // through and is reopened.
    if (auto existing = registry[path].lock()) return existing;
    // O_NOFOLLOW refuses a symbolic link as the final component, and the file is created readable
    // and writable by its owner only.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Erasing the slot keeps a failed open from leaving an empty slot in the registry.
        registry.erase(path);
        return nullptr;
    }
    auto entry = std::make_shared<GlobalMutexEntry>();
    entry->fd = fd;
    registry[path] = entry;
    return entry;
}

} // namespace peru::win32
