/*
 * Builds a file's times from its disk entry, turning the record's microsecond stamps into
 * milliseconds for the base class. A null URI, a URI with no local path or a failed read gives the
 * times of a default-constructed record.
 */
#include "peru/win32/CFileTimes.h"

#include "diskEntries.h"
#include "localPaths.h"

namespace peru::win32 {

namespace {

DiskEntryRecord readTimes(const P<IURI>& uri) {
    DiskEntryRecord record;
    const std::string path = uri ? localPathOf(uri.get()) : std::string();
    if (path.empty() || readDiskEntry(path, std::string(), record) != 0) return DiskEntryRecord();
    return record;
}

} // namespace

CFileTimes::CFileTimes(const P<IURI>& uri) : CFileTimes(readTimes(uri)) {}

// Integer division truncates, so 1,500,999 microseconds becomes 1500 milliseconds.
CFileTimes::CFileTimes(const DiskEntryRecord& record)
    : peru::CFileTimes(record.createdMicros / 1000, record.lastAccessMicros / 1000, record.modifiedMicros / 1000,
                       true) {}

} // namespace peru::win32
