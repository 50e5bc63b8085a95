/*
 * Holds the process-wide registry state: four hives, the handle table and a flusher thread. Every
 * hive() call first runs followFolders. That recomputes both folders and, if either has changed,
 * syncs the old hives and builds all four anew. After a write, changed() starts a flusher thread
 * once per process and wakes it. The thread syncs each hive once its due time has passed, with the
 * mutex released during the disk work. flushAtExit syncs at exit under the same mutex.
 */
#include "Registry.h"

#include <win32/winerror.h>

#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Indexed by RootKey. Only the CurrentUser and LocalMachine entries are used as file names here.
constexpr const char* fileNames[4] = {"HKEY_CLASSES_ROOT.reg", "HKEY_CURRENT_USER.reg",
                                      "HKEY_LOCAL_MACHINE.reg", "HKEY_USERS.reg"};

// An unset variable and an empty one both give "", so an empty variable counts as unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

Registry& Registry::instance() {
    // Never destroyed: handles may still be closed by other objects during exit.
    static Registry* const registry = new Registry();
    return *registry;
}

// The order is PERU_REGISTRY_DIR, then XDG_CONFIG_HOME if it is absolute, then HOME, then the
// passwd entry. Example: XDG_CONFIG_HOME=/x gives /x/corvane/registry, and a relative value is
// ignored. An empty result means no user folder was found.
std::string Registry::userFolder() {
    std::string folder = environment("PERU_REGISTRY_DIR");
    if (!folder.empty()) return folder;
    const std::string config = environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return config + "/corvane/registry";
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    return home.empty() ? std::string() : home + "/.config/corvane/registry";
}

std::string Registry::machineFolder() {
    std::string folder = environment("PERU_REGISTRY_DIR");
    return folder.empty() ? std::string("/etc/xdg/corvane/registry") : folder;
}

void Registry::followFolders() {
    std::string user = userFolder();
    std::string machine = machineFolder();
    // hives_[0] is null only before the first call, so the hives are always built once.
    if (hives_[0] && user == userFolder_ && machine == machineFolder_) return;
    // The old hives are synced first, so pending changes land in the folder they were made for.
    flushAll();
    userFolder_ = std::move(user);
    machineFolder_ = std::move(machine);
    // ClassesRoot and Users get no file at all. CurrentUser gets a file only when a user folder
    // was found.
    hives_[int(RootKey::ClassesRoot)] = std::make_unique<Hive>(std::nullopt, false);
    hives_[int(RootKey::Users)] = std::make_unique<Hive>(std::nullopt, false);
    std::optional<HiveFile> userFile;
    if (!userFolder_.empty()) userFile.emplace(userFolder_, fileNames[int(RootKey::CurrentUser)]);
    hives_[int(RootKey::CurrentUser)] = std::make_unique<Hive>(std::move(userFile), true);
    hives_[int(RootKey::LocalMachine)] = std::make_unique<Hive>(
        HiveFile(machineFolder_, fileNames[int(RootKey::LocalMachine)]), false);
}

DWORD Registry::flushAll() {
    DWORD result = ERROR_SUCCESS;
    for (const auto& hive : hives_) {
        if (!hive) continue;
        const DWORD synced = hive->sync();
        // Every hive is synced even after a failure; the result is the first error code.
        if (result == ERROR_SUCCESS) result = synced;
    }
    return result;
}

void Registry::changed() {
    // A forked child inherits the parent's pid in flusherProcess_ but not its thread, so the pid
    // comparison catches both the first call and a fork. Example: the parent is 100 and the child
    // is 200, so the child starts its own flusher.
    if (flusherProcess_ != ::getpid()) {
        // First change of this process (a forked child starts without the
        // thread): start the flusher, sync at exit, and keep fork from
        // copying the mutex while the flusher holds it.
        static const bool once = [] {
            std::atexit(flushAtExit);
            ::pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                             [] { instance().mutex_.unlock(); });
            return true;
        }();
        (void)once;
        flusherProcess_ = ::getpid();
        // A condition variable copied by fork may still count the parent's
        // flusher as a waiter, and signalling it could then block for good:
        // each process gets its own, and a child leaves the copy alone.
        flushWake_ = new std::condition_variable;
        // The thread captures its own condition variable, so it never reads flushWake_ after a
        // later fork has replaced it.
        std::thread([this, wake = flushWake_] { flushLoop(*wake); }).detach();
    }
    flushWake_->notify_one();
}

// Syncs each hive with pending changes once their interval has passed; the
// fsyncs run outside the mutex, so that other calls go on meanwhile.
void Registry::flushLoop(std::condition_variable& wake) {
    const pid_t process = ::getpid();
    std::unique_lock lock(mutex_);
    // The loop lasts as long as flusherProcess_ names this process.
    while (flusherProcess_ == process) {
        // The earliest due time among unsynced hives decides the wait. With none unsynced the
        // thread sleeps until notified. After every wake it recomputes, since hives may have
        // changed meanwhile.
        std::optional<Hive::Clock::time_point> due;
        for (const auto& hive : hives_) {
            if (hive && hive->unsynced() && (!due || hive->syncDue() < *due)) due = hive->syncDue();
        }
        if (!due) {
            wake.wait(lock);
            continue;
        }
        if (Hive::Clock::now() < *due) {
            wake.wait_until(lock, *due);
            continue;
        }
        std::vector<HiveFile> files;
        for (const auto& hive : hives_) {
            // The time is checked again for each hive, so only those already due are taken.
            // takeUnsynced runs under the lock, and the file syncs do not.
            if (!hive || !hive->unsynced() || Hive::Clock::now() < hive->syncDue()) continue;
            if (std::optional<HiveFile> file = hive->takeUnsynced()) files.push_back(std::move(*file));
        }
        lock.unlock();
        for (const HiveFile& file : files) file.sync();
        lock.lock();
    }
}

void Registry::flushAtExit() {
    Registry& registry = instance();
    // Taking the mutex keeps the exit sync from running while another call is in progress.
    const std::lock_guard guard(registry.mutex_);
    registry.flushAll();
}

// The folders are checked on every access, so a new PERU_REGISTRY_DIR takes effect on the next
// call.
Hive& Registry::hive(RootKey root) {
    followFolders();
    return *hives_[int(root)];
}

bool Registry::describe(HKEY handle, OpenKey& key) {
    static const struct {
        HKEY handle;
        RootKey root;
    } roots[] = {{HKEY_CLASSES_ROOT, RootKey::ClassesRoot},
                 {HKEY_CURRENT_USER, RootKey::CurrentUser},
                 {HKEY_LOCAL_MACHINE, RootKey::LocalMachine},
                 {HKEY_USERS, RootKey::Users}};
    for (const auto& entry : roots) {
        if (entry.handle != handle) continue;
        // A predefined root gets full access, an empty path and the id of the current root node.
        // The id is read at each call, so the root still resolves after the hives are rebuilt.
        key = OpenKey();
        key.root = entry.root;
        key.nodeId = hive(entry.root).root().id();
        key.access = KEY_ALL_ACCESS;
        return true;
    }
    const OpenKey* open = handles_.find(handle);
    if (!open) return false;
    key = *open;
    return true;
}

KeyNode* Registry::walk(KeyNode& from, const std::vector<std::u16string>& levels,
                        std::size_t count) {
    KeyNode* node = &from;
    // The walk stops with null at the first missing level. count lets callers walk only a prefix
    // of the levels, as deleteKey does to reach a parent.
    for (std::size_t i = 0; i < count && node; ++i) node = node->findChild(levels[i]);
    return node;
}

KeyNode* Registry::resolve(KeyNode& root, const OpenKey& key) {
    KeyNode* node = walk(root, key.path, key.path.size());
    // Both path and id must match: a key deleted and then recreated under the same name gets a new
    // id, so older handles get null.
    return node && node->id() == key.nodeId ? node : nullptr;
}
