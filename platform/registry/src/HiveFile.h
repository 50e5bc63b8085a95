#pragma once
// The file of one hive on disk: reading it with the identity that tells a reader
// whether to parse again, replacing it atomically (temporary file, rename),
// making it durable (fsync of the file and its folder), and setting a damaged
// file aside under a ".corrupt-<UTC time>" name.

#include <win32/types.h>

#include <cstdint>
#include <string>

class HiveFile {
public:
    // What changes whenever the file is replaced or rewritten.
    struct Identity {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        std::int64_t size = 0;
        bool operator==(const Identity&) const = default;
    };

    HiveFile(std::string folder, std::string fileName);

    const std::string& path() const { return path_; }
    std::string lockPath() const { return path_ + ".lock"; }

    DWORD identity(Identity& identity) const;
    // A missing file reads as empty with exists false.
    DWORD read(std::string& bytes, Identity& identity) const;
    DWORD createFolder() const;
    // Replaces the file; the caller holds the lock. Other processes read the
    // new contents at once, and a process killed afterwards loses nothing; only
    // sync makes them survive a power loss.
    DWORD replace(const std::string& bytes, Identity& identity) const;
    // Flushes the file as it is now, and the rename that made it, to the disk.
    DWORD sync() const;
    // Renames the file to "<name>.corrupt-<UTC time>" without replacing any file.
    DWORD quarantine(std::string& newPath) const;
    // Temporary files left by a writer that was killed; the caller holds the lock.
    void removeStaleTemporaries() const;

    static DWORD errorFromErrno(int error);

private:
    std::string folder_;
    std::string fileName_;
    std::string path_;
};
