#pragma once
// The record that disk entries and folder cursors keep of one file: the
// attribute word in the Windows layout, the three times and the size, all
// read from the system at once so that every getter answers from one moment.

#include <cstdint>
#include <string>

#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

constexpr uint32_t DISK_ATTRIBUTE_READONLY = 0x1;
constexpr uint32_t DISK_ATTRIBUTE_HIDDEN = 0x2;
constexpr uint32_t DISK_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t DISK_ATTRIBUTE_NORMAL = 0x80;

struct DiskEntryRecord {
    uint32_t attributes = 0;
    int64_t createdMicros = 0;
    int64_t lastAccessMicros = 0;
    int64_t modifiedMicros = 0;
    int64_t size = 0;
    String name;
};

// Fills the record for the file at path, whose name on disk is name; a
// symbolic link stands for its target unless the target is missing. The
// errno value of the failure, or 0.
int readDiskEntry(const std::string& path, const std::string& name, DiskEntryRecord& record);

// Microseconds since 1900-01-01 UTC of a system time.
int64_t microsSince1900(int64_t seconds, uint32_t nanoseconds);

// The attribute bits of the file-object contract for a record's word.
uint32_t fileObjectAttributes(uint32_t diskAttributes);

// Writes read-only (the write bits) and, on FAT volumes, hidden; returns the
// attribute word the file has then. Errors are thrown for the URI.
uint32_t writeFileAttributes(const P<IURI>& uri, uint32_t attributes);
// Linux keeps no settable creation time: only checks that the file is there
// (the caller keeps the time in its record). Errors are thrown for the URI.
void writeFileCreatedTime(const P<IURI>& uri, int64_t micros);

// The system's name of a local "file" URI; CFileNotFoundError for the URI
// when it names none, CURIFormatError when its path holds a NUL.
std::string requiredDiskPath(const P<IURI>& uri);

// Windows wildcards: "*" any run, "?" one character, letters in any case;
// an empty pattern, "*" and "*.*" match every name.
bool matchesWildcard(const String& pattern, const String& name);

} // namespace peru::win32
