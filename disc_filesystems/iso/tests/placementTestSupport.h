#pragma once
// Test support of file placement: a context that records what the volume
// reports, reading directory records out of a composed image without
// reading the file data, a sparse image file for the outside readers, and
// running those readers.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CISOVolumeTestSupport.h"
#include "outsideToolTestSupport.h"
#include "vlmx/IMessageSink.h"

namespace placementTest {

using isoVolumeTest::Held;

struct Event {
    int32_t kind;
    int32_t severity;
    int32_t code;
};

// The job context: keeps every event, never suppresses or cancels.
class CRecordingContext : public vlmx::CInterface_Impl<vlmx::IMessageSink, vlmx::IMessageSink::kId> {
public:
    int32_t reserved1() override { return 0; }
    bool isMessageSuppressed(int32_t) override { return false; }
    void reportEvent(int32_t kind, int32_t severity, int32_t code, vlmx::IProperties*) override {
        events.push_back({kind, severity, code});
    }
    void reportProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override { return false; }
    int32_t reserved6() override { return 0; }
    vlmx::IProperties* createParameters() override { return nullptr; }

    std::vector<Event> events;
};

// count sectors of 2048 bytes from sector first, read through Skip so that
// nothing before them is produced.
inline std::vector<uint8_t> readSectors(vlmx::IReadStream* image, int64_t first, int64_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count * 2048));
    if (!image->Rewind())
        return {};
    for (int64_t left = first * 2048; left > 0;) {
        const int64_t step = std::min<int64_t>(left, 1 << 30);
        if (!image->Skip(step))
            return {};
        left -= step;
    }
    if (!image->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return {};
    return bytes;
}

struct DirectoryRecord {
    std::string name;  // without ";1"; Joliet names narrowed
    uint32_t location = 0;
    uint32_t length = 0;
    uint8_t flags = 0;
};

struct DirectoryListing {
    std::vector<DirectoryRecord> records;  // "." and ".." left out
    bool crossesSector = false;
    bool readable = true;
};

inline uint32_t le32(const uint8_t* at) { return isoVolumeTest::le32(at); }

inline std::string identifierOf(const uint8_t* record, bool joliet) {
    const uint8_t length = record[32];
    std::string name;
    if (joliet) {
        for (uint8_t i = 0; i + 1 < length; i += 2)
            name.push_back(static_cast<char>(record[33 + i + 1]));
    } else {
        name.assign(reinterpret_cast<const char*>(record + 33), length);
    }
    return name.substr(0, name.find(';'));
}

// location is absolute; the image starts at sector sessionStart.
inline DirectoryListing readExtent(vlmx::IReadStream* image, uint32_t location, uint32_t length, bool joliet,
                                   int64_t sessionStart = 0) {
    DirectoryListing listing;
    const std::vector<uint8_t> bytes = readSectors(image, int64_t{location} - sessionStart, (length + 2047) / 2048);
    if (bytes.empty()) {
        listing.readable = false;
        return listing;
    }
    for (size_t offset = 0; offset < length;) {
        const uint8_t size = bytes[offset];
        if (size == 0) {
            offset = (offset / 2048 + 1) * 2048;
            continue;
        }
        if (offset / 2048 != (offset + size - 1) / 2048)
            listing.crossesSector = true;
        const uint8_t* r = &bytes[offset];
        const bool dot = r[32] == 1 && (r[33] == 0 || r[33] == 1);
        if (!dot)
            listing.records.push_back({identifierOf(r, joliet), le32(r + 2), le32(r + 10), r[25]});
        offset += size;
    }
    return listing;
}

// The records of the directory at path ("" the root; "A/B") of the primary
// (descriptor 16) or the Joliet (descriptor 17) name space of an image whose
// first sector is sector sessionStart of the disc.
inline DirectoryListing listDirectory(vlmx::IReadStream* image, const std::string& path, bool joliet,
                                      int64_t sessionStart = 0) {
    DirectoryListing failed;
    failed.readable = false;
    const std::vector<uint8_t> volume = readSectors(image, joliet ? 17 : 16, 1);
    if (volume.empty())
        return failed;
    uint32_t location = le32(&volume[156 + 2]);
    uint32_t length = le32(&volume[156 + 10]);
    std::string rest = path;
    while (!rest.empty()) {
        const std::string part = rest.substr(0, rest.find('/'));
        rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
        bool found = false;
        for (const DirectoryRecord& record : readExtent(image, location, length, joliet, sessionStart).records) {
            if (record.name == part && (record.flags & 2)) {
                location = record.location;
                length = record.length;
                found = true;
                break;
            }
        }
        if (!found)
            return failed;
    }
    return readExtent(image, location, length, joliet, sessionStart);
}

// The records named name, in the order they appear.
inline std::vector<DirectoryRecord> recordsNamed(const DirectoryListing& listing, const std::string& name) {
    std::vector<DirectoryRecord> found;
    for (const DirectoryRecord& record : listing.records) {
        if (record.name == name)
            found.push_back(record);
    }
    return found;
}

using isoToolTest::TempFolder;

// Writes the byte ranges [offset, offset + length) of the image into a file
// of the image's full length; what lies between stays a hole (zeros).
inline bool writeSparseImage(vlmx::IReadStream* image, const std::string& path,
                             const std::vector<std::pair<int64_t, int64_t>>& ranges) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    bool written = ::ftruncate(fd, image->GetLength()) == 0;
    for (const auto& [offset, length] : ranges) {
        if (!written)
            break;
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        written = image->Rewind();
        for (int64_t left = offset; written && left > 0;) {
            const int64_t step = std::min<int64_t>(left, 1 << 30);
            written = image->Skip(step);
            left -= step;
        }
        written = written && image->ReadEx(bytes.data(), static_cast<uint32_t>(length)) &&
                  ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    }
    return ::close(fd) == 0 && written;
}

// Copies the whole image into a file, leaving holes where a block is zero.
inline bool copyImageSparse(vlmx::IReadStream* image, const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    const int64_t length = image->GetLength();
    bool written = image->Rewind() && ::ftruncate(fd, length) == 0;
    std::vector<uint8_t> block(1 << 20);
    for (int64_t offset = 0; written && offset < length;) {
        const auto count = static_cast<uint32_t>(std::min<int64_t>(length - offset, int64_t(block.size())));
        written = image->ReadEx(block.data(), count);
        const bool zero =
            written && std::all_of(block.begin(), block.begin() + count, [](uint8_t b) { return b == 0; });
        if (written && !zero)
            written = ::pwrite(fd, block.data(), count, offset) == static_cast<ssize_t>(count);
        offset += count;
    }
    return ::close(fd) == 0 && written;
}

using isoToolTest::installed;

// Runs a shell command; answers its standard output, status in status.
inline std::string run(const std::string& command, int& status) { return isoToolTest::run(command, &status, false); }

}  // namespace placementTest
