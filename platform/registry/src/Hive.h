#pragma once
// One root key of the registry: its tree in memory and, for file-backed roots,
// the hive file behind it. Readers re-parse when the file's identity changed;
// every change is made under the file lock on freshly read contents and written
// at once, so processes sharing the hive lose no update. Making the file
// durable (fsync) is left to sync, which the registry calls for a burst of
// changes at most every SYNC_INTERVAL.

#include "HiveFile.h"
#include "KeyNode.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Hive {
public:
    // A change returns a Win32 code and sets changed when the tree must be written.
    using Change = std::function<DWORD(KeyNode& root, bool& changed)>;

    // Without a file the hive is empty; it is read-only unless writable is set.
    Hive(std::optional<HiveFile> file, bool writable);

    bool writable() const { return writable_; }
    KeyNode& root() { return *root_; }
    // The hive file's last change as a Windows FILETIME value, 0 without a file.
    std::uint64_t lastWriteTime() const;

    DWORD refresh();
    DWORD modify(const Change& change);

    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds SYNC_INTERVAL{100};

    // Whether changes written by this process wait for sync.
    bool unsynced() const { return unsynced_; }
    // When the pending changes are to be synced: SYNC_INTERVAL after the last sync.
    Clock::time_point syncDue() const { return lastSync_ + SYNC_INTERVAL; }
    // Takes the pending changes as synced now; the file to sync, if any.
    std::optional<HiveFile> takeUnsynced();
    DWORD sync();

private:
    DWORD load(bool locked);
    DWORD adopt(const std::string& bytes, const HiveFile::Identity& identity, bool locked);

    std::optional<HiveFile> file_;
    bool writable_;
    std::unique_ptr<KeyNode> root_;
    HiveFile::Identity identity_;
    std::string bytes_;        // the file contents the tree was read from or written as
    bool stale_ = true;        // the tree may differ from the file
    bool unsynced_ = false;    // written, not yet synced
    Clock::time_point lastSync_;
};
