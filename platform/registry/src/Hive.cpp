/*
 * Keeps one root's tree in step with its hive file. refresh compares the file's identity and
 * rereads only when it moved or the tree is stale; load reads the bytes, and adopt parses them
 * into a new tree that is given the old one through adoptIds. modify takes the file lock, reloads,
 * runs the change and writes the whole tree back by atomic replace, leaving fsync to sync.
 */
#include "Hive.h"

#include "FileLock.h"
#include "HiveParser.h"
#include "HiveWriter.h"

#include <win32/winerror.h>

#include <cstdio>

Hive::Hive(std::optional<HiveFile> file, bool writable)
    : file_(std::move(file)),
      writable_(writable && file_.has_value()),
      root_(std::make_unique<KeyNode>(std::u16string())) {}

std::uint64_t Hive::lastWriteTime() const {
    if (!identity_.exists) return 0;
    // FILETIME counts 100 ns ticks from its own epoch; this is that count at the Unix epoch, so
    // modifiedNs 0 gives exactly this value and one second later adds 10000000.
    constexpr std::uint64_t unixEpochAsFiletime = 116444736000000000ull;
    return std::uint64_t(identity_.modifiedNs / 100) + unixEpochAsFiletime;
}

DWORD Hive::refresh() {
    if (!file_) return ERROR_SUCCESS;
    HiveFile::Identity current;
    const DWORD result = file_->identity(current);
    if (result != ERROR_SUCCESS) return result;
    // Same identity and no unwritten change: the tree already matches the file.
    if (!stale_ && current == identity_) return ERROR_SUCCESS;
    return load(false);
}

DWORD Hive::load(bool locked) {
    std::string bytes;
    HiveFile::Identity identity;
    const DWORD result = file_->read(bytes, identity);
    if (result != ERROR_SUCCESS) return result;
    // Identical bytes keep the current tree; only the identity is taken over, so refresh stops
    // rereading after a rewrite with the same contents.
    if (!stale_ && identity.exists == identity_.exists && bytes == bytes_) {
        identity_ = identity;
        return ERROR_SUCCESS;
    }
    return adopt(bytes, identity, locked);
}

DWORD Hive::adopt(const std::string& bytes, const HiveFile::Identity& identity, bool locked) {
    std::unique_ptr<KeyNode> root;
    if (!identity.exists) {
        root = std::make_unique<KeyNode>(std::u16string());
    } else {
        std::string error;
        root = HiveParser::parse(bytes, error);
        if (!root) {
            if (!writable_) {
                std::fprintf(stderr, "registry: damaged hive %s (%s) read as empty\n",
                             file_->path().c_str(), error.c_str());
                root = std::make_unique<KeyNode>(std::u16string());
            } else if (!locked) {
                // Only a lock holder may move the file: take the lock and look again.
                FileLock lock;
                const DWORD result = lock.acquire(file_->lockPath());
                if (result != ERROR_SUCCESS) return result;
                return load(true);
            } else {
                std::string newPath;
                const DWORD result = file_->quarantine(newPath);
                if (result != ERROR_SUCCESS) return result;
                std::fprintf(stderr, "registry: damaged hive %s (%s) set aside as %s\n",
                             file_->path().c_str(), error.c_str(), newPath.c_str());
                root = std::make_unique<KeyNode>(std::u16string());
                root->adoptIds(*root_);
                root_ = std::move(root);
                bytes_.clear();
                // The quarantined file is gone, so a default identity matches what refresh will
                // find and no reread follows.
                identity_ = HiveFile::Identity();
                stale_ = false;
                return ERROR_SUCCESS;
            }
        }
    }
    root->adoptIds(*root_);
    root_ = std::move(root);
    bytes_ = bytes;
    identity_ = identity;
    stale_ = false;
    return ERROR_SUCCESS;
}

DWORD Hive::modify(const Change& change) {
    if (!writable_) return ERROR_ACCESS_DENIED;
    DWORD result = file_->createFolder();
    if (result != ERROR_SUCCESS) return result;
    FileLock lock;
    result = lock.acquire(file_->lockPath());
    if (result != ERROR_SUCCESS) return result;
    // Rereading under the lock applies the change to the latest contents any process wrote.
    result = load(true);
    if (result != ERROR_SUCCESS) return result;

    bool changed = false;
    result = change(*root_, changed);
    // Nothing changed means nothing is written, whatever code the change returned.
    if (!changed) return result;
    // From here the tree holds a change the file does not have until it is written.
    stale_ = true;
    // With the lock held no writer is mid-write, so any temporary left is from a killed one.
    file_->removeStaleTemporaries();
    std::string bytes = HiveWriter::write(*root_);
    HiveFile::Identity identity;
    const DWORD written = file_->replace(bytes, identity);
    // stale_ stays true here, so the next refresh or modify rereads the file and drops the
    // unwritten change.
    if (written != ERROR_SUCCESS) return written;
    bytes_ = std::move(bytes);
    identity_ = identity;
    stale_ = false;
    // Marks the write as awaiting an fsync that sync will make.
    unsynced_ = true;
    return result;
}

std::optional<HiveFile> Hive::takeUnsynced() {
    if (!unsynced_) return std::nullopt;
    unsynced_ = false;
    // Starts a new interval, so syncDue moves SYNC_INTERVAL past this moment.
    lastSync_ = Clock::now();
    return file_;
}

DWORD Hive::sync() {
    const std::optional<HiveFile> file = takeUnsynced();
    return file ? file->sync() : ERROR_SUCCESS;
}
