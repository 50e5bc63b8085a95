/*
 * Reads the central directory of a zip archive into a table of ZipEntryRecord.
 * readZipCentralDirectory finds the end record by scanning back through the archive's tail. When a
 * zip64 locator sits right before the end record, it replaces the values with those of the zip64
 * end record. It then requires a single disk and a directory that fits before the end records. The
 * directory is read in one piece and its headers are decoded one after another. The gap between
 * where the directory should end and where the end records begin is taken as a prefix and added to
 * every offset.
 */
#include "zipCentralDirectory.h"

#include <algorithm>

#include "peru/ILogManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/stringConv.h"
#include "zipEntryNames.h"
#include "zipFields.h"

namespace peru::archive::zip {

namespace {

constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr size_t END_SIZE = 22;
constexpr size_t ZIP64_END_SIZE = 56;
constexpr size_t ZIP64_LOCATOR_SIZE = 20;
constexpr size_t CENTRAL_SIZE = 46;
constexpr size_t MAX_COMMENT = 0xFFFF;
constexpr uint16_t ZIP64_FIELD = 0x0001;
constexpr uint32_t MAX16 = 0xFFFF;
constexpr uint32_t MAX32 = 0xFFFFFFFF;

[[noreturn]] void failLoading() { throw CArchiveException(String("Error loading zip")); }

// False on a short read, such as a range that runs past the end of the archive.
bool readExactly(ZipArchiveSource& source, uint64_t offset, std::vector<uint8_t>& bytes, size_t count) {
    bytes.resize(count);
    return source.readAt(offset, bytes.data(), count) == count;
}

struct EndRecord {
    uint64_t position = 0; // of the record that follows the central directory
    uint64_t entriesOnDisk = 0;
    uint64_t entries = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
    uint32_t disk = 0;
    uint32_t directoryDisk = 0;
};

// The end record, searched backwards through the largest comment it can
// announce: the last one whose comment ends the archive exactly, else the
// last one whose fixed part fits (a comment may hold the signature too).
EndRecord findEndRecord(ZipArchiveSource& source) {
    if (source.size() < END_SIZE) failLoading();
    // The tail covers the fixed record plus the longest comment, 22 + 65535 bytes, or the whole
    // archive when it is smaller.
    const uint64_t tailSize = std::min<uint64_t>(source.size(), END_SIZE + MAX_COMMENT);
    const uint64_t tailStart = source.size() - tailSize;
    std::vector<uint8_t> tail;
    if (!readExactly(source, tailStart, tail, size_t(tailSize))) failLoading();
    size_t found = tail.size();
    // Scans from the last place a record fits down to 0. In a 100-byte tail the first candidate is
    // at 78.
    for (size_t at = tail.size() - END_SIZE + 1; at-- > 0;) {
        if (get32(tail.data() + at) != END_SIGNATURE) continue;
        // The highest match is kept as the fallback when no record's comment ends exactly at the
        // end of the archive.
        if (found == tail.size()) found = at;
        // The comment length sits at offset 20. A record at 70 with an 8-byte comment in a
        // 100-byte tail ends exactly at the end and wins at once.
        if (at + END_SIZE + get16(tail.data() + at + 20) == tail.size()) {
            found = at;
            break;
        }
    }
    if (found == tail.size()) failLoading();
    const uint8_t* record = tail.data() + found;
    EndRecord end;
    end.position = tailStart + found;
    end.disk = get16(record + 4);
    end.directoryDisk = get16(record + 6);
    end.entriesOnDisk = get16(record + 8);
    end.entries = get16(record + 10);
    end.directorySize = get32(record + 12);
    end.directoryOffset = get32(record + 16);
    return end;
}

// The zip64 end record named by the locator just before the end record; it
// stands at the locator's offset or, behind a prefix, right before it.
bool readZip64EndRecord(ZipArchiveSource& source, EndRecord& end) {
    // The locator takes the 20 bytes right before the end record. Without one, the 32-bit values
    // stand and false is returned.
    if (end.position < ZIP64_LOCATOR_SIZE) return false;
    std::vector<uint8_t> locator;
    if (!readExactly(source, end.position - ZIP64_LOCATOR_SIZE, locator, ZIP64_LOCATOR_SIZE) ||
        get32(locator.data()) != ZIP64_LOCATOR_SIGNATURE)
        return false;
    const uint64_t locatorPosition = end.position - ZIP64_LOCATOR_SIZE;
    std::vector<uint8_t> record;
    // Two places are tried: the offset the locator records, and 56 bytes before the locator, where
    // the record stands when a prefix shifts every stored offset.
    for (const uint64_t candidate : {get64(locator.data() + 8), locatorPosition - ZIP64_END_SIZE}) {
        // A candidate must leave room for the 56-byte record before the locator. This also skips
        // the second candidate when it wrapped below zero and came out larger than
        // locatorPosition.
        if (candidate > locatorPosition || locatorPosition - candidate < ZIP64_END_SIZE) continue;
        if (!readExactly(source, candidate, record, ZIP64_END_SIZE) || get32(record.data()) != ZIP64_END_SIGNATURE)
            continue;
        end.position = candidate;
        end.disk = get32(record.data() + 16);
        end.directoryDisk = get32(record.data() + 20);
        end.entriesOnDisk = get64(record.data() + 24);
        end.entries = get64(record.data() + 32);
        end.directorySize = get64(record.data() + 40);
        end.directoryOffset = get64(record.data() + 48);
        return true;
    }
    // A locator whose zip64 record is at neither place makes the archive fail to load.
    failLoading();
}

// "/" and the name, "." segments removed as composing the entry's URI
// removes them ("a/./b" is "/a/b", "a/." is "/a/").
std::string entryPathOf(const std::string& name) {
    // Empty segments and ".." are kept as they are. A name ending in '/' gives a path ending in
    // '/', and an empty name gives "/".
    std::string path = "/";
    size_t start = 0;
    for (;;) {
        const size_t end = name.find('/', start);
        const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) {
            if (segment != ".") path += segment;
            return path;
        }
        if (segment != ".") path += segment + "/";
        start = end + 1;
    }
}

// The warning is logged under the reader's name with the index of the first entry left out.
void logDamage(uint64_t index) {
    getLogManager()->logWarning(String("peru.archive.zip.CZipReader"),
                                String("Damaged zip central directory; listing ends before entry ") +
                                    String(std::to_string(index).c_str()));
}

// The zip64 values of the fields the header marks with all bits set, in the
// order the format gives; false when the field lacks one of them.
bool applyZip64Field(const uint8_t* extra, size_t extraSize, ZipEntryRecord& entry, bool diskMarked) {
    const bool wantSize = entry.size == MAX32;
    const bool wantCompressed = entry.compressedSize == MAX32;
    const bool wantOffset = entry.localOffset == MAX32;
    // With no field marked, the zip64 field is neither needed nor read.
    if (!wantSize && !wantCompressed && !wantOffset && !diskMarked) return true;
    // Walks the extra field's id and length pairs. A length reaching past the field's end counts
    // as damage.
    for (size_t at = 0; at + 4 <= extraSize;) {
        const uint16_t id = get16(extra + at);
        const size_t length = get16(extra + at + 2);
        at += 4;
        if (length > extraSize - at) return false;
        if (id != ZIP64_FIELD) {
            at += length;
            continue;
        }
        // Only the marked values are present, in order. With size and offset marked, 16 bytes are
        // needed, the size at 0 and the offset at 8. A marked disk number only requires the field
        // to exist; its value is not read.
        const size_t needed = (wantSize ? 8 : 0) + (wantCompressed ? 8 : 0) + (wantOffset ? 8 : 0);
        if (length < needed) return false;
        const uint8_t* value = extra + at;
        if (wantSize) {
            entry.size = get64(value);
            value += 8;
        }
        if (wantCompressed) {
            entry.compressedSize = get64(value);
            value += 8;
        }
        if (wantOffset) entry.localOffset = get64(value);
        return true;
    }
    return false;
}

// One header of the directory at position; false when it is damaged.
bool readEntry(const std::vector<uint8_t>& directory, size_t& position, ZipEntryRecord& entry) {
    // position never passes the directory's size, because it only moves by lengths checked against
    // what remains.
    if (directory.size() - position < CENTRAL_SIZE) return false;
    const uint8_t* header = directory.data() + position;
    if (get32(header) != CENTRAL_SIGNATURE) return false;
    const size_t nameLength = get16(header + 28);
    const size_t extraLength = get16(header + 30);
    const size_t commentLength = get16(header + 32);
    // The name, the extra field and the comment must all fit in what is left of the directory.
    if (directory.size() - position - CENTRAL_SIZE < nameLength + extraLength + commentLength) return false;
    entry.versionMadeBy = get16(header + 4);
    entry.flags = get16(header + 8);
    entry.method = get16(header + 10);
    entry.dosDateTime = get32(header + 12);
    entry.crc = get32(header + 16);
    entry.compressedSize = get32(header + 20);
    entry.size = get32(header + 24);
    entry.externalAttributes = get32(header + 38);
    entry.localOffset = get32(header + 42);
    const char* name = reinterpret_cast<const char*>(header + CENTRAL_SIZE);
    const uint8_t* extra = header + CENTRAL_SIZE + nameLength;
    entry.storedName.assign(name, nameLength);
    const std::string extraField(reinterpret_cast<const char*>(extra), extraLength);
    // A disk number of all ones also marks the header as zip64.
    if (!applyZip64Field(extra, extraLength, entry, get16(header + 34) == MAX16)) return false;
    // The extra field is passed along so the decoder can find a Unicode path field there.
    entry.name = decodeEntryName(entry.storedName, entry.flags, extraField);
    entry.path = entryPathOf(entry.name);
    entry.comment = decodeEntryComment(
        std::string(reinterpret_cast<const char*>(extra + extraLength), commentLength), entry.flags);
    position += CENTRAL_SIZE + nameLength + extraLength + commentLength;
    return true;
}

} // namespace

ZipCentralDirectory readZipCentralDirectory(ZipArchiveSource& source) {
    EndRecord end = findEndRecord(source);
    readZip64EndRecord(source, end);
    // One disk only, and the directory ends where the end records begin.
    if (end.disk != 0 || end.directoryDisk != 0 || end.entriesOnDisk != end.entries) failLoading();
    if (end.directoryOffset > end.position || end.directorySize > end.position - end.directoryOffset) failLoading();
    // For example, a directory recorded at offset 1000 with size 200, and an end record at 1500,
    // gives a prefix of 300.
    const uint64_t prefix = end.position - end.directoryOffset - end.directorySize;

    ZipCentralDirectory result;
    // The announced count is kept even when a damaged header ends the listing early, so callers
    // can compare it with entries.size().
    result.declaredCount = end.entries;
    std::vector<uint8_t> directory;
    if (!readExactly(source, prefix + end.directoryOffset, directory, size_t(end.directorySize))) failLoading();
    size_t position = 0;
    for (uint64_t index = 0; index < end.entries; ++index) {
        ZipEntryRecord entry;
        entry.centralOffset = prefix + end.directoryOffset + position;
        if (!readEntry(directory, position, entry)) {
            logDamage(index);
            break;
        }
        // An offset past the archive stays past it; opening the entry says so.
        entry.localOffset = entry.localOffset > source.size() - prefix ? UINT64_MAX : entry.localOffset + prefix;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

} // namespace peru::archive::zip
