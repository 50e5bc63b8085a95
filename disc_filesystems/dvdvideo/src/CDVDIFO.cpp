/*
 * Parsing steps shared by both kinds of IFO. parseHeader reads the first 2048-byte sector, checks
 * its 12-byte identifier, and takes the structure size from offset 0x1C and the stream size from
 * the stream length, both in sectors. A stream longer than its structure is accepted only when
 * hasZeroPadding finds the surplus all zero. Every failure goes through a fail overload, which
 * logs through dvd::error, stores the code in m_errorCode and returns false. The derived parse
 * methods call parseHeader first and read their own fields from the sector it fills.
 */
#include "disc_filesystems/dvdvideo/CDVDIFO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "dvdMessages.h"
#include "vlmx/IReadStream.h"

namespace {

constexpr uint32_t kPaddingChunk = 64 * 1024;

// Rounds a byte count up to whole sectors: 4097 bytes gives (4097 + 2047) / 2048 = 3, and zero or
// a negative length gives 0.
int64_t roundUpToSectors(int64_t bytes) {
    return bytes <= 0 ? 0 : (bytes + CDVDIFO::kSectorSize - 1) / CDVDIFO::kSectorSize;
}

}  // namespace

bool CDVDIFO::fail(int32_t code, const char* message) {
    dvd::error(m_logger, message);
    m_errorCode = code;
    return false;
}

bool CDVDIFO::fail(int32_t code, const char* message, int64_t value) {
    dvd::error(m_logger, message, value);
    m_errorCode = code;
    return false;
}

bool CDVDIFO::fail(int32_t code, const char* message, int64_t first, int64_t second) {
    dvd::error(m_logger, message, first, second);
    m_errorCode = code;
    return false;
}

// The field holds the index of the last sector, so adding 1 gives a count. The sum is formed in 64
// bits and cannot wrap: 0xFFFFFFFF + 1 = 4294967296 exceeds INT32_MAX, so it fails with -102.
bool CDVDIFO::readLastSector(const uint8_t* at, const char* message, int64_t& out) {
    out = int64_t{dvd::readBigEndian32(at)} + 1;
    if (out > std::numeric_limits<int32_t>::max())
        return fail(-102, message, out);
    return true;
}

bool CDVDIFO::parseHeader(vlmx::IReadStream* stream, const char* identifier, bool rewindAfterRead,
                          uint8_t* firstSector) {
    // Clears the parsed flag and the error before reading, so a repeated parse never keeps the
    // result of an earlier one.
    m_parsed = false;
    m_errorCode = 0;
    // A null stream counts as a failed read and fails with -103 without any rewind. A failed read
    // always rewinds; a successful one rewinds only when rewindAfterRead is set.
    const bool read = stream && stream->ReadEx(firstSector, kSectorSize);
    if (stream && (rewindAfterRead || !read))
        stream->Rewind();
    if (!read)
        return fail(-103, "could not read stream");
    // On the failures routed through this helper, the stream is rewound only if it was not rewound
    // just after the read, so it is never rewound twice.
    auto failRewinding = [&](int32_t code, const char* message, int64_t value, int count) {
        if (!rewindAfterRead)
            stream->Rewind();
        return count ? fail(code, message, value) : fail(code, message);
    };
    if (std::memcmp(firstSector, identifier, 12) != 0)
        return failRewinding(-102, "incorrect file type", 0, 0);
    m_structureSectors = int64_t{dvd::readBigEndian32(firstSector + 0x1C)} + 1;
    m_streamSectors = roundUpToSectors(stream->GetLength());
    dvd::info(m_logger, "ifo struct size", m_structureSectors);
    dvd::info(m_logger, "ifo stream size", m_streamSectors);
    // Any structure larger than 300 sectors is refused with -102, whatever the stream size is.
    if (m_structureSectors > 300)
        return failRewinding(-102, "ifo size not correct", m_structureSectors, 1);
    if (m_streamSectors < m_structureSectors)
        return fail(-102, "ifo size not correct (filesize < structsize)", m_streamSectors, m_structureSectors);
    // A stream longer than its structure is allowed only with a zero surplus, otherwise -97. For
    // example, a structure of 3 sectors in a 4-sector stream needs the fourth sector to be zero.
    if (m_streamSectors > m_structureSectors) {
        dvd::info(m_logger, "ifo stream size not correct (size/streamsize), checking possible zero padding",
                  m_structureSectors, m_streamSectors);
        if (!hasZeroPadding(stream, m_structureSectors))
            return fail(-97, "ifo stream size not correct (size/streamsize)", m_structureSectors, m_streamSectors);
        dvd::info(m_logger, "ifo stream size not correct - stream has zero padding");
    }
    return true;
}

bool CDVDIFO::hasZeroPadding(vlmx::IReadStream* stream, int64_t structureSectors) {
    const int64_t structureBytes = structureSectors * kSectorSize;
    const int64_t length = stream->GetLength();
    // A stream shorter than the structure has no surplus to check and passes.
    if (length < structureBytes)
        return true;
    const int64_t position = stream->GetPosition();
    // Moves to the first byte after the structure, skipping forward from the current position, or
    // rewinding first when the stream is already past that point.
    if (position <= structureBytes) {
        stream->Skip(structureBytes - position);
    } else {
        stream->Rewind();
        stream->Skip(structureBytes);
    }
    // Read in chunks: the surplus of a hostile file may be of any size.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(kPaddingChunk, length - structureBytes)) + 1);
    int64_t remaining = length - structureBytes;
    bool allZero = true;
    while (remaining > 0) {
        const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(remaining, kPaddingChunk));
        const uint32_t got = stream->Read(buffer.data(), want);
        // A zero-byte read or an impossible count ends the loop early, which leaves remaining
        // above zero so the check fails.
        if (got == 0 || got > want)
            break;
        allZero = allZero && std::all_of(buffer.begin(), buffer.begin() + got, [](uint8_t b) { return b == 0; });
        remaining -= got;
    }
    // Passes only when the whole surplus was read, the stream reports its end and no error, and
    // every byte was zero.
    const bool passes = remaining == 0 && stream->IsEndOfStream() && !stream->HasError() && allZero;
    // Restores the position the stream had on entry, so the caller's reading position is
    // unchanged.
    stream->Rewind();
    stream->Skip(position);
    return passes;
}
