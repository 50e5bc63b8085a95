#pragma once
// The central directory of a zip archive, read once into a table: the end
// record (zip64 when the archive has one), then every entry header with its
// zip64 sizes and offsets. Every length and offset is checked against the
// archive before it is used. Offsets are those within the file, also for an
// archive behind a prefix (a self-extractor's program).
#include <cstdint>
#include <string>
#include <vector>

#include "zipArchiveSource.h"

namespace peru::archive::zip {

struct ZipEntryRecord {
    std::string storedName; // the name's bytes as stored
    std::string name;       // decoded, UTF-8
    std::string path;       // of its URI: "/" and the name without "." segments
    std::string comment;    // decoded, UTF-8
    uint64_t centralOffset = 0;
    uint64_t localOffset = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint32_t crc = 0;
    uint32_t dosDateTime = 0; // date in the high half, time in the low half
    uint32_t externalAttributes = 0;
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
};

struct ZipCentralDirectory {
    std::vector<ZipEntryRecord> entries;
    uint64_t declaredCount = 0;
};

// CArchiveException "Error loading zip" without an end record that fits the
// archive. A damaged entry header ends the table there, with a log line;
// stream errors pass to the caller.
ZipCentralDirectory readZipCentralDirectory(ZipArchiveSource& source);

} // namespace peru::archive::zip
