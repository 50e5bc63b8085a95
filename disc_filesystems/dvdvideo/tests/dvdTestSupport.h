/*
 * The builders write big-endian fields at the offsets the IFO parsers read, so a test can set each
 * size and start directly and break one field at a time. CMemoryStream serves those bytes through
 * IReadStream with the same bounds rules as the file stream. StreamHolder ties the release of one
 * stream to the test's scope, and CRecordingLogger keeps every info and error line as a narrow
 * string for exact comparison.
 */
#pragma once
// Hand-made IFO files and an in-memory engine read stream for the DVD-Video
// check's tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "disc_filesystems/dvdvideo/IInfoLogger.h"
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IReadStream.h"

namespace dvdtest {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, the order dvd::readBigEndian32 reads: 19 becomes 00 00 00 13.
inline void putBigEndian32(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

// Only the low 16 bits of value are written.
inline void putBigEndian16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// A title set's IFO: structure sectors, last sector of the set, menu and
// title VOB starts; padding sectors of zeros follow the structure.
inline Bytes makeVtsIfo(uint32_t structureSectors, uint32_t setSectors, uint32_t menuStart, uint32_t titleStart,
                        uint32_t paddingSectors = 0) {
    // The byte count is computed in uint32_t, and the zero fill leaves every padding sector all
    // zero.
    Bytes bytes((structureSectors + paddingSectors) * 2048, 0);
    std::memcpy(bytes.data(), "DVDVIDEO-VTS", 12);
    // Both size fields store the index of the last sector. A setSectors of 0 wraps to 0xFFFFFFFF,
    // which parsing reads back as 4294967296 sectors.
    putBigEndian32(bytes, 0x0C, setSectors - 1);
    putBigEndian32(bytes, 0x1C, structureSectors - 1);
    putBigEndian32(bytes, 0xC0, menuStart);
    putBigEndian32(bytes, 0xC4, titleStart);
    return bytes;
}

struct Title {
    uint8_t titleSet;  // 1-based, as in the record
    // Absolute start sector of the title set.
    uint32_t start;
};

// The video manager's IFO with its title table at sector 1.
inline Bytes makeVmgIfo(uint32_t structureSectors, uint32_t setSectors, uint32_t menuStart, uint16_t titleSetCount,
                        const std::vector<Title>& titles, uint32_t tableSector = 1) {
    Bytes bytes(structureSectors * 2048, 0);
    std::memcpy(bytes.data(), "DVDVIDEO-VMG", 12);
    putBigEndian32(bytes, 0x0C, setSectors - 1);
    putBigEndian32(bytes, 0x1C, structureSectors - 1);
    putBigEndian16(bytes, 0x3E, titleSetCount);
    putBigEndian32(bytes, 0xC0, menuStart);
    putBigEndian32(bytes, 0xC4, tableSector);
    // The table holds a 16-bit record count at its start, then 12-byte records from byte 8, with
    // the set number at +6 and the start at +8. It is written only at a non-zero sector and only
    // when every record fits. Otherwise those bytes stay zero and only the location field points
    // at the table.
    const size_t table = size_t{tableSector} * 2048;
    if (tableSector > 0 && table + 8 + titles.size() * 12 <= bytes.size()) {
        putBigEndian16(bytes, table, static_cast<uint32_t>(titles.size()));
        for (size_t i = 0; i < titles.size(); ++i) {
            bytes[table + 8 + i * 12 + 6] = titles[i].titleSet;
            putBigEndian32(bytes, table + 8 + i * 12 + 8, titles[i].start);
        }
    }
    return bytes;
}

// Reads from its own copy of the bytes; answers like the engine's streams.
class CMemoryStream : public vlmx::CInterface_Impl<vlmx::IReadStream, vlmx::IReadStream::kId> {
public:
    explicit CMemoryStream(Bytes bytes) : m_bytes(std::move(bytes)) {}

    // Memory reads never stop short of what is left, so ReadSome needs no loop.
    uint32_t ReadSome(void* buffer, uint32_t n) override { return Read(buffer, n); }
    uint32_t Read(void* buffer, uint32_t n) override {
        // m_position never passes m_bytes.size(), so the subtraction cannot wrap. At the end,
        // count is 0 and nothing is copied.
        const size_t count = std::min<size_t>(n, m_bytes.size() - m_position);
        if (count)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<uint32_t>(count);
    }
    bool IsEndOfStream() override { return m_position >= m_bytes.size(); }
    bool HasError() override { return false; }
    int64_t GetPosition() override { return static_cast<int64_t>(m_position); }
    bool reserved6() override { return false; }
    // Refuses before reading when fewer than n bytes remain, so a failed ReadEx leaves the
    // position unchanged, as the file stream does.
    bool ReadEx(void* buffer, uint32_t n) override {
        if (m_bytes.size() - m_position < n)
            return false;
        return Read(buffer, n) == n;
    }
    // Negative counts and counts past the end are refused; skipping exactly to the end is allowed.
    bool Skip(int64_t n) override {
        if (n < 0 || static_cast<uint64_t>(n) > m_bytes.size() - m_position)
            return false;
        m_position += static_cast<size_t>(n);
        return true;
    }
    int64_t GetLength() override { return static_cast<int64_t>(m_bytes.size()); }
    bool Rewind() override {
        m_position = 0;
        return true;
    }
    bool reserved11() override { return false; }

private:
    Bytes m_bytes;
    size_t m_position = 0;
};

// Owns one reference on a memory stream for the length of a test.
struct StreamHolder {
    explicit StreamHolder(Bytes bytes) : stream(new CMemoryStream(std::move(bytes))) {}
    ~StreamHolder() { stream->Release(); }
    // Copying is deleted so that each holder calls Release exactly once.
    StreamHolder(const StreamHolder&) = delete;
    StreamHolder& operator=(const StreamHolder&) = delete;
    CMemoryStream* stream;
};

class CRecordingLogger : public IInfoLogger {
public:
    void logInfo(const char16_t* text) override { infos.push_back(narrow(text)); }
    void logError(const char16_t* text) override { errors.push_back(narrow(text)); }

    bool hasInfo(const std::string& line) const { return contains(infos, line); }
    bool hasError(const std::string& line) const { return contains(errors, line); }

    std::vector<std::string> infos;
    std::vector<std::string> errors;

private:
    // Each char16_t is cut to its low byte. The lines these tests compare are ASCII, so they
    // survive unchanged.
    static std::string narrow(const char16_t* text) {
        std::string line;
        for (; *text; ++text)
            line.push_back(static_cast<char>(*text));
        return line;
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& each : lines)
            if (each == line)
                return true;
        return false;
    }
};

}  // namespace dvdtest
