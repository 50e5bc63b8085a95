/*
 * Parses a video manager IFO. After parseHeader has checked the identifier and filled the first
 * sector, it reads the set size and the menu VOB start from that sector. It then skips to the
 * title table and collects one start sector per title set into m_titleSetStarts. Every path after
 * the header, success included, leaves the stream rewound to position 0. m_parsed is set only when
 * the whole parse succeeds.
 */
#include "disc_filesystems/dvdvideo/CDVDVideoTSIFO.h"

#include <algorithm>
#include <map>
#include <vector>

#include "dvdMessages.h"
#include "vlmx/IReadStream.h"

namespace {

// Each title record is 12 bytes: the 1-based title set number is at byte 6 and its big-endian
// start sector at byte 8.
constexpr uint32_t kTitleRecordSize = 12;

}  // namespace

// Rewinding before fail lets the caller read the same stream again from position 0, whichever step
// gave up.
bool CDVDVideoTSIFO::failRewound(vlmx::IReadStream* stream, int32_t code, const char* message, int64_t value) {
    stream->Rewind();
    return fail(code, message, value);
}

bool CDVDVideoTSIFO::parse(vlmx::IReadStream* stream) {
    uint8_t sector[kSectorSize];
    if (!parseHeader(stream, "DVDVIDEO-VMG", false, sector))
        return false;
    // The field holds the index of the last sector, so one is added: a stored 19 gives a set of 20
    // sectors. Widening to int64_t first keeps a stored 0xFFFFFFFF from wrapping, so it reaches
    // the check as 4294967296.
    m_setSectors = int64_t{dvd::readBigEndian32(sector + 0x0C)} + 1;
    if (m_setSectors > INT32_MAX)
        return failRewound(stream, -102, "ifo size not correct", m_setSectors);
    dvd::info(m_logger, "vmg file size", m_setSectors);
    m_menuVobStart = dvd::readBigEndian32(sector + 0xC0);
    // A menu start of 0 skips the range check. Otherwise the start must lie between
    // m_streamSectors and the set size, so a menu at sector 1 of a two-sector IFO is refused.
    if (m_menuVobStart != 0 && (m_menuVobStart < m_streamSectors || m_menuVobStart > m_setSectors))
        return failRewound(stream, -102, "start sector of menu vob incorrect", m_menuVobStart);
    dvd::info(m_logger, "menu vob start", m_menuVobStart);

    const int64_t tableSector = dvd::readBigEndian32(sector + 0xC4);
    // Skip counts from the current position, so tableSector - 1 sectors reach the table from just
    // past the first sector. A table at sector 0 asks for a negative skip, which both shown
    // streams refuse.
    if (!stream->Skip((tableSector - 1) * kSectorSize))
        return failRewound(stream, -103, "incorrect play map tapble location", tableSector);
    dvd::info(m_logger, "play map tapble location", tableSector);
    uint8_t header[8];
    if (!stream->ReadEx(header, sizeof header)) {
        stream->Rewind();
        return fail(-103, "can not read play map table location");
    }
    m_titleSetCount = dvd::readBigEndian16(sector + 0x3E);
    dvd::info(m_logger, "title set count", m_titleSetCount);
    const uint32_t titleCount = dvd::readBigEndian16(header);
    dvd::info(m_logger, "count of playmaps", titleCount);
    // A count of 0 gives an empty buffer and skips the read. A count from a damaged header that
    // runs past the stream makes ReadEx refuse.
    std::vector<uint8_t> records(size_t{titleCount} * kTitleRecordSize);
    if (titleCount && !stream->ReadEx(records.data(), static_cast<uint32_t>(records.size()))) {
        stream->Rewind();
        return fail(-103, "can not read title play maps");
    }
    stream->Rewind();

    std::map<int32_t, int64_t> starts;
    for (uint32_t i = 0; i < titleCount; ++i) {
        const uint8_t* record = records.data() + size_t{i} * kTitleRecordSize;
        // A record that names set 0 becomes index -1, which the loop below never looks up.
        const int32_t index = int32_t{record[6]} - 1;
        const int64_t start = dvd::readBigEndian32(record + 8);
        dvd::info(m_logger, "Titleinfo (number/loc)", index, start);
        // When a set is named twice, a stored zero start is replaced by the new value; otherwise
        // the smaller start is kept. For example, 30, 20, 25 for set 1 ends at 20.
        auto [known, added] = starts.emplace(index, start);
        if (!added)
            known->second = known->second == 0 ? start : std::min(known->second, start);
    }
    m_titleSetStarts.clear();
    // Each declared title set, from 0 to m_titleSetCount - 1, needs a non-zero start. The stream
    // was already rewound above, so fail is called directly.
    for (int32_t i = 0; i < m_titleSetCount; ++i) {
        const auto found = starts.find(i);
        if (found == starts.end() || found->second == 0)
            return fail(-98, "start sector of titleset zero", i);
        m_titleSetStarts.push_back(found->second);
    }
    m_parsed = true;
    return true;
}
