/*
 * Parses a title set IFO. It runs the shared header check with the "DVDVIDEO-VTS" identifier,
 * rewinding right after the read, then reads the set size (0x0C), the menu VOB start (0xC0) and
 * the title VOB start (0xC4). A zero start is accepted without a bounds check. setTitleVobSize
 * keeps the list of title VOB part sizes that the layout fills in.
 */
#include "disc_filesystems/dvdvideo/CDVDVTSIFO.h"

#include "dvdMessages.h"
#include "vlmx/IReadStream.h"

bool CDVDVTSIFO::parse(vlmx::IReadStream* stream) {
    uint8_t sector[kSectorSize];
    if (!parseHeader(stream, "DVDVIDEO-VTS", true, sector))
        return false;
    if (!readLastSector(sector + 0x0C, "ifo size not correct", m_setSectors))
        return false;
    dvd::info(m_logger, "titleset size", m_setSectors);
    m_menuVobStart = dvd::readBigEndian32(sector + 0xC0);
    // A menu VOB start that is not zero must lie between the end of the IFO stream and the end of
    // the set.
    if (m_menuVobStart != 0 && (m_menuVobStart < m_streamSectors || m_menuVobStart > m_setSectors))
        return fail(-102, "start sector of menu vob incorrect", m_menuVobStart);
    dvd::info(m_logger, "menu vob start", m_menuVobStart);
    m_titleVobStart = dvd::readBigEndian32(sector + 0xC4);
    // The title VOB may not start before the menu VOB or beyond the set.
    if (m_titleVobStart != 0 && (m_titleVobStart < m_menuVobStart || m_titleVobStart > m_setSectors))
        return fail(-102, "start sector of title vob incorrect", m_titleVobStart);
    dvd::info(m_logger, "title vob start", m_titleVobStart);
    m_parsed = true;
    return true;
}

void CDVDVTSIFO::setTitleVobSize(int32_t part, int64_t sectors) {
    if (part < 1)
        return;
    if (m_titleVobSizes.size() < static_cast<size_t>(part))
        m_titleVobSizes.resize(static_cast<size_t>(part), 0);
    m_titleVobSizes[static_cast<size_t>(part) - 1] = sectors;
    // Trailing zero sizes are dropped: with parts 1 to 3 set, setting part 3 to 0 leaves two
    // entries. Setting the only part to 0 empties the list.
    while (!m_titleVobSizes.empty() && m_titleVobSizes.back() == 0)
        m_titleVobSizes.pop_back();
}
