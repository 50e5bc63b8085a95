#pragma once
// The process-wide registry state behind the API functions: the four root hives,
// the handle table and the one mutex that guards them. The hive folder is looked
// up on every call, so PERU_REGISTRY_DIR may point each test at its own folder.
//
// Changes reach the hive files at once; a flusher thread makes them durable
// (fsync) at most once per Hive::SYNC_INTERVAL, so a burst of changes does not
// wait for the disk on every one. flushAll syncs at once: when the last handle
// is closed and at exit.

#include "HandleTable.h"
#include "Hive.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

class Registry {
public:
    static Registry& instance();

    std::mutex& mutex() { return mutex_; }
    HandleTable& handles() { return handles_; }

    // The predefined roots and the open handles; false for anything else.
    bool describe(HKEY handle, OpenKey& key);
    Hive& hive(RootKey root);

    static KeyNode* walk(KeyNode& from, const std::vector<std::u16string>& levels,
                         std::size_t count);
    // The key a handle names in the current tree; null when it was deleted.
    static KeyNode* resolve(KeyNode& root, const OpenKey& key);

    static std::string userFolder();
    static std::string machineFolder();

    // After a change written to a hive: has it synced within the interval.
    void changed();
    // Syncs every hive with pending changes now; the caller holds the mutex.
    DWORD flushAll();

private:
    Registry() = default;
    void followFolders();
    void flushLoop(std::condition_variable& wake);
    static void flushAtExit();

    std::mutex mutex_;
    HandleTable handles_;
    std::string userFolder_;
    std::string machineFolder_;
    std::unique_ptr<Hive> hives_[4];
    std::condition_variable* flushWake_ = nullptr; // this process's; kept to the end
    pid_t flusherProcess_ = 0; // the process whose flusher thread runs
};
