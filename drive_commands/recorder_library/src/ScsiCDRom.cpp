/*
 * Reads CDs through the SCSI device layer, on top of the commands that ScsiCdDevice provides. It
 * offers file-like access to one open track, with Seek, Tell, ReadData and ReadNext. It builds a
 * DiscLayout from the TOC and session data, reads audio frames with one of several command shapes,
 * and sets speed, block size and volume with mode pages. Shared state ties these together:
 * m_first, m_current, m_blockSize and m_trackLength hold the read position. m_tocForm, m_tocBcd
 * and the two TOC patches decide how readFullToc, GetTrackInfo and ReadSessions read the TOC.
 * DetectTocMode and DetectCDDACommand probe the drive for those settings, and SaveReaderSettings
 * writes them to the reader settings file. Every command reuses the device's single data buffer,
 * so each answer must be parsed before the next command is sent.
 */
#include "drive_commands/recorder_library/ScsiCDRom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "drive_commands/recorder_library/ProfileFile.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/driveTrace.h"
#include "drive_commands/recorder_library/senseData.h"
#include "volumeLabel.h"

namespace drive_commands {
namespace {

constexpr uint16_t kTocAllocation = 796;
constexpr uint16_t kFullTocAllocation = 2000;
constexpr uint16_t kSessionsAllocation = 8192;
constexpr uint32_t kModeSenseLength = 255;
// Each full-TOC descriptor is 11 bytes, and its point number is at byte 3.
constexpr size_t kFullTocDescriptor = 11;

// A P-time of a full-TOC descriptor (P-minute at byte 8 of its 11) as an LBA.
int32_t pTime(const uint8_t* descriptor, bool bcd) {
    // With bcd set, each time byte is converted from BCD first. For example, minute 1, second 2,
    // frame 3 gives kFramesPerMinute + 2 * kFramesPerSecond + 3 - kLbaOffset.
    auto value = [bcd](uint8_t byte) { return bcd ? BcdToBinary(byte) : byte; };
    return value(descriptor[8]) * kFramesPerMinute + value(descriptor[9]) * kFramesPerSecond + value(descriptor[10]) -
           kLbaOffset;
}

// The first characters of a drive name as a settings key: blanks removed,
// nothing that would break the settings file.
std::string settingsKey(const char* name, size_t length) {
    // Takes at most length characters, stopping earlier at a zero byte. For example, "MY DRIVE X"
    // with length 8 becomes "MY DRIVE" and then "MYDRIVE".
    std::string key(name, strnlen(name, length));
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    const bool usable = !key.empty() && std::none_of(key.begin(), key.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '=' || c == '[' || c == ']' || c == ';' || c == '#';
    });
    // An empty result tells callers to skip writing settings for this drive.
    return usable ? key : std::string();
}

}  // namespace

void ScsiCDRom::OpenTrack(int16_t track, int32_t firstBlock, int32_t blockSize, int32_t length) {
    m_openTrack = track;
    m_first = firstBlock;
    m_current = firstBlock;
    m_blockSize = blockSize;
    m_trackLength = length;
}

void ScsiCDRom::SetTocPatches(int16_t position1, int16_t value1, int16_t position2, int16_t value2) {
    m_tocPatch1Position = position1;
    m_tocPatch1Value = value1;
    m_tocPatch2Position = position2;
    m_tocPatch2Value = value2;
}

void ScsiCDRom::Close() {
    m_openTrack = 0;
    m_current = 0;
    m_first = 0;
    m_blockSize = 0;
    m_trackLength = 0;
}

bool ScsiCDRom::SeekToStart() {
    m_current = m_first;
    return IsOpen();
}

bool ScsiCDRom::SeekToEnd() {
    int32_t start = 0;
    int32_t length = 0;
    bool isAudio = false;
    if (!IsOpen() || !GetTrackInfo(m_openTrack, &start, &length, &isAudio, nullptr))
        return false;
    // Places the position just past the track's reported length.
    m_current = start + length + 1;
    return true;
}

bool ScsiCDRom::Seek(int64_t offset, int32_t origin) {
    // Offsets must be whole blocks. For example, with 2048-byte blocks, 4096 from origin 0 puts
    // the position at m_first + 2, while 1000 is refused.
    if (m_blockSize <= 0 || offset % m_blockSize != 0)
        return false;
    const auto blocks = static_cast<int32_t>(offset / m_blockSize);
    // Origin 0 counts from the track start, origin 2 counts back from its end, and any other
    // origin counts from the current position.
    if (origin == 0)
        m_current = m_first + blocks;
    else if (origin == 2)
        m_current = m_first + m_trackLength - blocks;
    else
        m_current += blocks;
    // The position is updated even when it ends up outside the track; only the return value
    // reports that.
    return m_first <= m_current && m_current <= m_first + m_trackLength;
}

int64_t ScsiCDRom::Tell() {
    // Widened to 64 bits before multiplying, so large byte offsets do not overflow.
    return int64_t{m_current - m_first} * m_blockSize;
}

uint32_t ScsiCDRom::GetSize() {
    return static_cast<uint32_t>(m_trackLength) * static_cast<uint32_t>(m_blockSize);
}

bool ScsiCDRom::Inquiry() {
    if (!ScsiCdDevice::Inquiry())
        return false;
    if (m_cddaCommand == 0)
        m_audioProblems = 2;
    return true;
}

bool ScsiCDRom::sendSpeedPage(uint8_t pageCode, int32_t factor) {
    // The returned page lies inside the data buffer, so the copies below use memmove because
    // source and target can overlap.
    uint8_t* page = LocateModePage(pageCode);
    if (!page)
        return false;
    uint8_t* data = GetDataBuffer();
    uint8_t length = 0;
    if (pageCode == 0x20) {
        const uint8_t pageLength = page[1];
        // Page 0x20 codes the speed through its page length. Factor 1 gives 1, or 0 when the page
        // length is 1. Factor 2 gives 2. Any other factor gives 1 when the page length is 1, and 4
        // otherwise.
        page[2] = factor == 1 ? (pageLength != 1 ? 1 : 0) : factor == 2 ? 2 : (pageLength == 1 ? 1 : 4);
        std::memmove(data + 12, page, 4);
        length = pageLength == 2 ? 16 : 15;
    } else if (pageCode == 0x23) {
        const uint8_t code = factor == 1 ? 1 : factor == 2 ? 2 : 4;
        page[2] = code;
        page[4] = code;
        std::memmove(data + 12, page, 8);
        length = 20;
    } else {
        if (factor == 1)
            page[3] = 4;
        else
            page[2] = factor == 2 ? 5 : 6;
        std::memmove(data + 12, page, 4);
        length = 16;
    }
    // The page is placed at byte 12, after a four-byte header whose byte 3 holds the block
    // descriptor length.
    data[0] = data[1] = data[2] = 0;
    data[3] = pageCode == 0x31 ? 4 : 8;
    // Byte 1 of this mode select CDB is 0x10, and the transfer covers the header plus the page.
    const uint8_t cdb[6] = {0x15, 0x10, 0, 0, length, 0};
    return ExecCommand(6, cdb, length, kDataOut) == 0;
}

bool ScsiCDRom::SetSpeed(int32_t factor) {
    // -1 and 0 succeed without any command. Otherwise the base class is tried first, then the
    // three page formats in order until one is accepted.
    if (factor == -1 || factor == 0 || ScsiCdDevice::SetSpeed(factor))
        return true;
    return sendSpeedPage(0x20, factor) || sendSpeedPage(0x23, factor) || sendSpeedPage(0x31, factor);
}

bool ScsiCDRom::GetMediumFormat(int32_t* blockLength, int32_t* descriptorSize, int32_t* mediumKind) {
    uint8_t cdb[6] = {0x1A, 0, 0, 0, 20, 0};
    // If the first mode sense fails, it is asked again with byte 2 set to 1.
    if (ExecCommand(6, cdb, kModeSenseLength, kDataIn) != 0) {
        cdb[2] = 0x01;
        if (ExecCommand(6, cdb, kModeSenseLength, kDataIn) != 0)
            return false;
    }
    const uint8_t* data = GetDataBuffer();
    // Maps the low two bits of header byte 1 to a medium kind, for example 2 gives kind 3.
    static constexpr int32_t kKinds[4] = {0, 1, 3, 4};
    *blockLength = static_cast<int32_t>(ReadBigEndian24(data + 9));
    *descriptorSize = (data[1] & 0x20) ? 8 : 12;
    *mediumKind = kKinds[data[1] & 0x03];
    return true;
}

uint8_t* ScsiCDRom::LocateModePage(uint8_t pageCode) {
    const uint8_t cdb[6] = {0x1A, 0, 0x3F, 0, 0xFF, 0};
    if (ExecCommand(6, cdb, kModeSenseLength, kDataIn) != 0) {
        // A failure with sense key 6 may be accepted here; only if the status stays nonzero does
        // the search give up.
        acceptSenseKey(6);
        if (GetStatus() != 0)
            return nullptr;
    }
    uint8_t* data = GetDataBuffer();
    // Pages are searched only in the bytes MODE SENSE asked for.
    for (size_t start : {size_t{8}, size_t{12}}) {
        for (size_t offset = start; offset + 1 < kModeSenseLength && data[offset] != 0;
             offset += data[offset + 1] + 2u) {
            if (data[offset] == pageCode)
                return offset + 20 <= kModeSenseLength ? data + offset : nullptr;
        }
    }
    return nullptr;
}

// The second parameter is ignored.
bool ScsiCDRom::SetBlockSize(int32_t size, int32_t) {
    int32_t blockLength = 0;
    int32_t descriptorSize = 0;
    int32_t kind = 0;
    if (!GetMediumFormat(&blockLength, &descriptorSize, &kind))
        return false;
    auto send = [this, size](uint8_t density) {
        uint8_t* data = GetDataBuffer();
        // Builds a 12-byte mode parameter list: an 8-byte block descriptor, the density code in
        // byte 4 and the block size in bytes 9 to 11.
        std::memset(data, 0, 12);
        data[3] = 8;
        data[4] = density;
        WriteBigEndian24(data + 9, static_cast<uint32_t>(size));
        const uint8_t cdb[6] = {0x15, 0x10, 0, 0, 12, 0};
        return ExecCommand(6, cdb, 12, kDataOut) == 0;
    };
    // When m_useDensity is 0, density 0 is tried first. The size-specific density below is the
    // fallback, or the only try when m_useDensity is set.
    if (m_useDensity == 0 && send(0))
        return true;
    const bool toshiba = std::strncmp(GetName(), "TOSHIBA", 7) == 0;
    uint8_t density = 0;
    // Sizes not listed here send density 0 again.
    switch (size) {
    case 2336: density = 0xC1; break;
    case 2048: density = toshiba ? 0x83 : 0x01; break;
    case 2324: density = 0x82; break;
    case 2352: density = toshiba ? 0x82 : 0x04; break;
    default: break;
    }
    return send(density);
}

bool ScsiCDRom::ReadVolumeLabel(int32_t start, uint8_t* bridge, char* text, int32_t textSize) {
    if (!SetBlockSize(2048, 0))
        return false;
    // Starts 16 blocks after the track start and checks up to 40 blocks of 2048 bytes; a failed
    // read ends the search at once.
    const int32_t first = start + 16;
    for (int32_t block = first; block < first + 40; ++block) {
        if (!ReadBlocks(block, 1, 2048))
            return false;
        if (takeVolumeLabel(GetDataBuffer(), bridge, text, textSize))
            return true;
    }
    return false;
}

bool ScsiCDRom::readFullToc(uint16_t allocation, uint8_t byte2, uint8_t byte9, bool patched) {
    uint8_t cdb[12] = {0x43, 0, byte2};
    cdb[9] = byte9;
    const int32_t length = UsesLongTocCommand() ? 12 : 10;
    // Patches apply only when patched is set, and only at bytes 1 through length - 1.
    if (patched) {
        if (m_tocPatch1Position > 0 && m_tocPatch1Position < length)
            cdb[m_tocPatch1Position] = static_cast<uint8_t>(m_tocPatch1Value);
        if (m_tocPatch2Position > 0 && m_tocPatch2Position < length)
            cdb[m_tocPatch2Position] = static_cast<uint8_t>(m_tocPatch2Value);
    }
    // The allocation length is written after the patches, so a patch at byte 7 or 8 is
    // overwritten.
    WriteBigEndian16(cdb + 7, allocation);
    if (uint8_t* data = GetDataBuffer())
        std::memset(data, 0, std::min<uint32_t>(allocation, GetDataBufferSize()));
    return ExecCommand(length, cdb, allocation, kDataIn) == 0;
}

bool ScsiCDRom::GetTrackInfo(int32_t track, int32_t* start, int32_t* length, bool* isAudio, uint8_t* dataFlag) {
    // Any form other than 2 or 128 reads the short TOC, traces its 8-byte entries and leaves the
    // lookup to findTrackInToc.
    if (m_tocForm != 2 && m_tocForm != 128) {
        if (!readFullToc(kTocAllocation, 0, 0, false))
            return false;
        const uint8_t* data = GetDataBuffer();
        const size_t end = std::min<size_t>(ReadBigEndian16(data) + 2u, kTocAllocation);
        for (size_t offset = 4; offset + 8 <= end; offset += 8) {
            const uint8_t* descriptor = data + offset;
            DriveTrace("%d %d %d %ld\n", descriptor[1] >> 4, descriptor[1] & 0x0F, descriptor[2],
                       static_cast<long>(ReadBigEndian32(descriptor + 4)));
        }
        return findTrackInToc(track, start, length, isAudio, dataFlag);
    }
    const bool last = m_tocForm == 2 && track >= GetTrackCount();
    // With form 2, byte 2 is 0x02 except for the last track; with form 128, byte 9 is 0x80.
    if (!readFullToc(kFullTocAllocation, m_tocForm == 2 && !last ? 0x02 : 0, m_tocForm == 128 ? 0x80 : 0, false))
        return false;
    const uint8_t* data = GetDataBuffer();
    // Every descriptor read must lie in what the drive announced and sent.
    const size_t end = std::min<size_t>(ReadBigEndian16(data) + 2u, kFullTocAllocation);
    int32_t leadOut = -1;
    // The first descriptor starts at byte 4, so its point number is at byte 7, and each later one
    // is 11 bytes further on.
    for (size_t point = 7; point + 8 <= end; point += kFullTocDescriptor) {
        const uint8_t* descriptor = data + point - 3;
        if (data[point] == 0xA2)
            leadOut = pTime(descriptor, false);
        if (data[point] != track)
            continue;
        *isAudio = !(data[point - 2] & 0x04);
        *start = pTime(descriptor, false);
        for (size_t next = point + kFullTocDescriptor; next + 8 <= end; next += kFullTocDescriptor) {
            // The length runs to the next track or to the lead-out (point 0xA2), whichever comes
            // first. For example, a track starting at 1000 followed by one at 5000 has length
            // 4000.
            if (data[next] == 0xA2 || data[next] == track + 1) {
                *length = pTime(data + next - 3, false) - *start;
                return true;
            }
        }
        // Without a later descriptor, the length is taken from a lead-out found earlier in the
        // list, if one lies after the start.
        if (leadOut < 0 || *start >= leadOut)
            return false;
        *length = leadOut - *start;
        return true;
    }
    return false;
}

bool ScsiCDRom::ReadSessions(DiscLayout& layout) {
    const int16_t sessions = GetSessionCount();
    const int16_t tracks = GetTrackCount();
    if (sessions == 0)
        return true;
    if (!readFullToc(kSessionsAllocation, 0, 0, true))
        return false;
    const uint8_t* data = GetDataBuffer();
    const int32_t dataLength = static_cast<int32_t>(ReadBigEndian16(data));
    // The descriptor count is (dataLength - 1) / 11 + 1, for example 9 for a length of 90. It is
    // capped by what fits in the allocation, 744 descriptors.
    const size_t count = std::min<size_t>(static_cast<size_t>((dataLength - 1) / 11 + 1),
                                          (kSessionsAllocation - 4) / kFullTocDescriptor);
    auto descriptor = [data](size_t i) { return data + 4 + i * kFullTocDescriptor; };
    const bool bcd = m_tocBcd != 0;

    for (int32_t session = 1; session <= sessions; ++session) {
        int32_t first = -1;
        int32_t last = -1;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* d = descriptor(i);
            // Only descriptors of this session with ADR 1 and TNO 0 count. Byte 8 of the A0 and A1
            // entries gives the session's first and last track numbers.
            if (d[0] != session || (d[1] >> 4) != 1 || d[2] != 0)
                continue;
            if (d[3] == 0xA0)
                first = d[8];
            else if (d[3] == 0xA1)
                last = d[8];
        }
        // If no A0 entry was found, first stays -1 and no track is tagged with the session.
        for (int32_t track = first; first >= 0 && track <= last; ++track)
            GetTrackEntry(layout, track - 1).session = static_cast<int16_t>(session);
    }

    for (int32_t session = 1; session <= sessions; ++session) {
        int32_t leadOut = -1;
        int32_t start = -1;
        int32_t lastTrack = -1;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* d = descriptor(i);
            // A descriptor with ADR 5 and point 0xB0 in the last session marks the disc as
            // appendable.
            if (d[0] == sessions && (d[1] >> 4) == 5 && d[3] == 0xB0)
                layout.appendable = 1;
            if (d[0] != session || (d[1] >> 4) != 1 || d[2] != 0)
                continue;
            if (d[3] == 0xA2) {
                leadOut = pTime(d, bcd);
            } else if (d[3] >= 1 && d[3] <= 99) {
                start = pTime(d, bcd);
                lastTrack = d[3];
            }
        }
        // Without track descriptors, the start is taken from the session's first track in the
        // layout. The last track is the index of the next session's first track, or the track
        // count for the final session.
        if (lastTrack < 0) {
            for (int32_t i = 0; i < layout.trackCount && i < kMaxTracks; ++i) {
                if (layout.tracks[static_cast<size_t>(i)].session == session) {
                    start = MsfFieldToLba(layout.tracks[static_cast<size_t>(i)].start);
                    break;
                }
            }
            lastTrack = tracks;
            if (session != sessions) {
                for (int32_t i = 0; i < layout.trackCount && i < kMaxTracks; ++i) {
                    if (layout.tracks[static_cast<size_t>(i)].session == session + 1) {
                        lastTrack = i;
                        break;
                    }
                }
            }
        }
        if (leadOut != -1 && start != -1)
            SetMsfFromFrames(GetTrackEntry(layout, lastTrack - 1).end, leadOut - start - 2);
    }
    return true;
}

int16_t ScsiCDRom::ReadCDDA(int32_t lba, int32_t count, int32_t) {
    int32_t blocks = count;
    // Works on a copy of count and turns the boolean result into 0 or -1.
    return ReadCDDA(lba, blocks) ? 0 : -1;
}

bool ScsiCDRom::ReadCDDA(int32_t lba, int32_t& count) {
    // Each audio frame is 2352 bytes, and a negative count transfers nothing.
    const uint32_t bytes = static_cast<uint32_t>(std::max(count, 0)) * 2352u;
    uint8_t cdb[12] = {m_cddaCommand};
    int32_t cdbLength = 12;
    switch (m_cddaCommand) {
    // Command 0 means no audio read command has been chosen, so nothing is sent.
    case 0: return false;
    case 0x08:
        WriteBigEndian24(cdb + 1, static_cast<uint32_t>(lba));
        cdb[4] = static_cast<uint8_t>(count);
        cdbLength = 6;
        break;
    case 0x28: {
        WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
        WriteBigEndian16(cdb + 7, static_cast<uint32_t>(count));
        // For this command a failure with sense key 1 is counted as success, and the samples are
        // swapped when m_byteSwap is set.
        if (ExecCommand(10, cdb, bytes, kDataIn) != 0) {
            DriveTrace("ScsiCDRom :: ReadCDDA( %lld, %lld)\n", static_cast<long long>(lba),
                       static_cast<long long>(count));
            if (DecodeSense(GetSenseData()).key == 1) {
                DriveTrace("ScsiCDRom :: ReadCDDA; retval set to '0'\n");
                SetStatus(0);
            }
        }
        if (GetStatus() != 0)
            return false;
        if (m_byteSwap)
            swapSamples(count);
        return true;
    }
    case 0xBE:
        cdb[1] = 0x04;
        WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
        WriteBigEndian24(cdb + 6, static_cast<uint32_t>(count));
        cdb[9] = 0xF0;
        break;
    case 0xD4:
        WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
        cdb[9] = static_cast<uint8_t>(count);
        break;
    case 0xD8:
        WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
        WriteBigEndian32(cdb + 6, static_cast<uint32_t>(count));
        break;
    // Other command bytes send only the address in a 12-byte CDB.
    default: WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba)); break;
    }
    if (ExecCommand(cdbLength, cdb, bytes, kDataIn) != 0) {
        const DecodedSense sense = DecodeSense(GetSenseData());
        // Failures with sense key 0, 1 or 3, or with ASC 0x21, count as success.
        if (sense.key == 0 || sense.key == 1 || sense.key == 3 || sense.asc == 0x21)
            SetStatus(0);
    }
    return GetStatus() == 0;
}

int32_t ScsiCDRom::GetCapacity() {
    const uint8_t cdb[10] = {0x43, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    if (ExecCommand(10, cdb, 8, kDataIn) != 0)
        return 0;
    // Returns the first four bytes of the answer as a big-endian number, or 0 when the command
    // fails.
    return ReadBigEndian32(GetDataBuffer());
}

bool ScsiCDRom::SaveReaderSettings() {
    // Audio problems are set to 2 while no audio command is known. Once a command exists, a stored
    // 2 is lowered to 1.
    if (m_cddaCommand == 0)
        m_audioProblems = 2;
    else if (m_audioProblems == 2)
        m_audioProblems = 1;
    const std::string section = settingsKey(GetName(), 24);
    // Settings are not written for a name with no usable key, yet the call still reports success.
    if (section.empty())
        return true;
    ProfileFile settings;
    settings.Locate(kReaderSettingsPath, kReaderSettingsExtension);
    settings.WriteString(section.c_str(), "TYPE", "SCSI");
    const std::pair<const char*, long> values[] = {
        {"TOCPARM", m_tocForm},       {"TOCBCD", m_tocBcd},           {"CDDA", m_cddaCommand},
        {"SUBCHANNEL", m_subChannel}, {"USEDENSITY", m_useDensity},   {"TOGGLE", m_byteSwap ? 1 : 0},
        {"SPEED", m_speed},           {"CORRECTION", m_correction},   {"AUDIOPROBLEMS", m_audioProblems},
        {"TOCPOS1", m_tocPatch1Position}, {"TOCVALUE1", m_tocPatch1Value}, {"TOCPOS2", m_tocPatch2Position},
        {"TOCVALUE2", m_tocPatch2Value}};
    for (const auto& [key, value] : values)
        ProfileEntry(settings, section.c_str(), key).WriteNumber(value);
    return true;
}

bool ScsiCDRom::DetectCDDACommand(int32_t track) {
    int32_t start = 0;
    int32_t length = 0;
    bool isAudio = false;
    if (!GetTrackInfo(track, &start, &length, &isAudio, nullptr))
        return false;
    if (!isAudio) {
        m_errorText = "no audio track";
        return false;
    }
    // Candidates are tried in this order, and some appear twice so they are tried again after the
    // others. The first one that reads one frame at the track start is kept.
    static constexpr uint8_t kCandidates[] = {0x40, 0x08, 0x28, 0xD4, 0xD8, 0xD4, 0x28};
    for (const uint8_t candidate : kCandidates) {
        // The block size is set to 2352 before each try; if that fails, detection stops.
        if (!SetBlockSize(2352, 0))
            return false;
        m_cddaCommand = candidate;
        int32_t count = 1;
        if (!ReadCDDA(start, count))
            continue;
        // This key uses only the first 8 name characters, while SaveReaderSettings uses 24.
        const std::string section = settingsKey(GetName(), 8);
        if (!section.empty()) {
            ProfileFile settings;
            settings.Locate(kReaderSettingsPath, kReaderSettingsExtension);
            ProfileEntry(settings, section.c_str(), "CDDA").WriteNumber(candidate);
        }
        return true;
    }
    return false;
}

bool ScsiCDRom::SetVolume(uint8_t level) {
    uint8_t* data = GetDataBuffer();
    // Builds a 20-byte parameter list with no block descriptor; the page at byte 4 gives both
    // output ports the same level.
    std::memset(data, 0, 20);
    data[4] = 0x0E;
    data[5] = 0x0E;
    data[6] = 0x04;
    data[12] = 0x01;
    data[13] = level;
    data[14] = 0x02;
    data[15] = level;
    const uint8_t cdb[6] = {0x15, 0x10, 0, 0, 20, 0};
    return ExecCommand(6, cdb, 20, kDataOut) == 0;
}

bool ScsiCDRom::ReadToc(DiscLayout& layout, ProgressCallback progress, bool withSessions) {
    DriveTrace("ScsiCDRom :: ReadToc (1)\n");
    layout.trackCount = 0;
    layout.sessionCount = static_cast<uint16_t>(GetSessionCount());
    int32_t blockLength = 0;
    int32_t descriptorSize = 0;
    int32_t kind = 0;
    if (!GetMediumFormat(&blockLength, &descriptorSize, &kind))
        return false;
    SetDiscKind(layout, static_cast<uint16_t>(kind));
    const int16_t count = GetTrackCount();
    // The volume is set to 0 while the TOC is read and back to 255 on both the failure and success
    // exits.
    SetVolume(0);
    for (int32_t track = 1; track <= count; ++track) {
        DriveTrace("TrackNr.: %d\n", track - 1);
        int32_t start = 0;
        int32_t length = 0;
        bool isAudio = false;
        uint8_t dataFlag = 0;
        if (!GetTrackInfo(track, &start, &length, &isAudio, &dataFlag)) {
            SetVolume(255);
            return false;
        }
        // Every track after the first starts with kLbaOffset frames of pregap. The first track's
        // pregap is its start plus kLbaOffset. An audio track following another audio track starts
        // at 0 and is measured from subchannel data when m_subChannel is set.
        int32_t pregap = kLbaOffset;
        const TrackEntry& previousEntry = GetTrackEntry(layout, layout.trackCount - 1);
        if (track == 1) {
            pregap = start + kLbaOffset;
            uint8_t bridge = 0;
            char title[100] = {};
            if (!isAudio && ReadVolumeLabel(start, &bridge, title, sizeof title)) {
                SetDiscTitle(layout, title);
                // A volume label that reports a bridge marks the disc as kind 3.
                if (bridge) {
                    dataFlag = 2;
                    kind = 3;
                }
            }
        } else if (isAudio && previousEntry.type == kTrackAudio) {
            pregap = 0;
            if (m_subChannel)
                MeasurePregap(start, &pregap, 1);
        }
        if (dataFlag == 2)
            kind = 3;
        DriveTrace("ScsiCDRom :: ReadToc; Start: %lld, Laenge: %lld, Pregap: %d, Datamode: %d, Audio: %d\n",
                   static_cast<long long>(start), static_cast<long long>(length), pregap, dataFlag, isAudio ? 1 : 0);
        TrackEntry& previous = GetTrackEntry(layout, layout.trackCount - 1);
        // The previous track's length is shortened by this track's pregap.
        SetMsfFromFrames(previous.length, MsfFieldToFrames(previous.length) - pregap);
        const int16_t type = isAudio ? kTrackAudio : (kind == 3 || kind == 4) ? 2 : 1;
        Msf startTime;
        Msf duration;
        Msf gap;
        SetMsfFromLba(startTime, start);
        // Data tracks are recorded two frames shorter than the TOC length.
        SetMsfFromFrames(duration, isAudio ? length : length - 2);
        SetMsfFromFrames(gap, pregap);
        TrackEntry entry;
        FillTrackEntry(entry, static_cast<int16_t>(track), type, startTime, duration, gap, {0, 0, 0}, duration);
        AppendTrack(layout, entry);
        if (progress)
            progress(100 * track / count);
        DriveTrace("ScsiCDRom :: ReadToc (2)\n");
    }
    const int16_t first = GetTrackEntry(layout, 0).type;
    const int16_t second = GetTrackEntry(layout, 1).type;
    int32_t discKind = kind;
    // The final disc kind follows the first two track types. For example, a type-1 track followed
    // by an audio track gives kind 2, and an audio first track gives kind 0.
    if (first == 1)
        discKind = layout.trackCount >= 2 && (second == 1 || second == 2) ? 3
                   : layout.trackCount >= 2 && second == kTrackAudio  ? 2
                                                                      : 1;
    else if (first == 2 || first == 3)
        discKind = 3;
    else if (first == kTrackAudio)
        discKind = 0;
    SetDiscKind(layout, static_cast<uint16_t>(discKind));
    DriveTrace("ScsiCDRom :: ReadToc (3)\n");
    if (withSessions)
        ReadSessions(layout);
    if (progress)
        progress(100);
    DriveTrace("ScsiCDRom :: ReadToc (4)\n");
    SetVolume(255);
    return true;
}

bool ScsiCDRom::ReadBlocks(int32_t lba, int32_t count, int32_t size) {
    uint8_t cdb[10] = {0x28};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
    WriteBigEndian16(cdb + 7, static_cast<uint32_t>(count));
    // In 32 bits: 32 blocks of 2048 bytes no longer fit 16.
    const uint32_t bytes = static_cast<uint32_t>(std::max(count, 0)) * static_cast<uint32_t>(std::max(size, 0));
    ExecCommand(10, cdb, bytes, kDataIn);
    // A failure with sense key 1 may be accepted here, so recovered errors still return true.
    acceptSenseKey(1);
    return GetStatus() == 0;
}

bool ScsiCDRom::readBlocksOfTrack(uint8_t* destination, int32_t length) {
    if (!IsOpen() || m_blockSize <= 0 || length < 0 || length % m_blockSize != 0 ||
        m_current > m_first + m_trackLength)
        return false;
    const int32_t blocks = length / m_blockSize;
    int32_t reading = blocks;
    // A request running past the track end zeroes the destination and reads only the remaining
    // blocks. For example, with a track length of 100, a position of m_first + 98 and 4 blocks
    // requested, 2 blocks are read and the last 2 stay zero.
    if (m_current - m_first + blocks > m_trackLength) {
        std::memset(destination, 0, static_cast<size_t>(length));
        reading = m_first + m_trackLength - m_current;
    }
    if (!ReadBlocks(m_current, reading, m_blockSize))
        return false;
    if (destination != GetDataBuffer())
        std::memcpy(destination, GetDataBuffer(), static_cast<size_t>(reading) * static_cast<size_t>(m_blockSize));
    // The position advances by all requested blocks, even the zero-filled ones.
    m_current += blocks;
    if (m_progress && m_trackLength != 0)
        m_progress(100 * (m_current - m_first) / m_trackLength);
    return true;
}

bool ScsiCDRom::ReadData(void* buffer, int32_t length) {
    return buffer && readBlocksOfTrack(static_cast<uint8_t*>(buffer), length);
}

uint8_t* ScsiCDRom::ReadNext(int32_t length) {
    if (length < 0 || static_cast<uint32_t>(length) > GetDataBufferSize())
        return nullptr;
    // The read is sent without waiting, so the returned buffer is only filled once PollCommand
    // reports completion; the position has already advanced by then.
    SetAsyncNext();
    return readBlocksOfTrack(GetDataBuffer(), length) ? GetDataBuffer() : nullptr;
}

bool ScsiCDRom::endsMatch(DiscLayout& layout, int32_t a, int32_t endA, int32_t b, int32_t endB) {
    // ReadSessions is tried with m_tocBcd 0 and then 1. When neither matches, m_tocBcd stays at 1.
    for (int16_t bcd : {0, 1}) {
        m_tocBcd = bcd;
        if (ReadSessions(layout) && MsfFieldToFrames(GetTrackEntry(layout, a).end) == endA &&
            MsfFieldToFrames(GetTrackEntry(layout, b).end) == endB)
            return true;
    }
    return false;
}

bool ScsiCDRom::DetectTocMode(ProgressTextCallback progress, int32_t a, int32_t endA, int32_t b, int32_t endB) {
    // a is the index of a track whose end, in frames, must equal endA, and likewise b and endB; an
    // a of -1 means no reference is given.
    if (a == -1)
        return false;
    DiscLayout layout;
    InitDiscLayout(layout);
    std::string text = "<-";
    // Each attempt adds a dash to the progress text.
    auto step = [&] {
        text += "-";
        if (progress)
            progress(text.c_str());
    };
    step();
    if (!ReadToc(layout, nullptr, false))
        return false;
    auto tryPatches = [&](int16_t position1, int16_t value1, int16_t position2, int16_t value2) {
        SetTocPatches(position1, value1, position2, value2);
        step();
        return endsMatch(layout, a, endA, b, endB);
    };
    bool found = false;
    // Existing patch settings are tried first, with their own second patch and then with the
    // second patch set to byte 1, value 0x02.
    if (m_tocPatch1Position != 0) {
        const int16_t position = m_tocPatch1Position;
        const int16_t value = m_tocPatch1Value;
        found = tryPatches(position, value, m_tocPatch2Position, m_tocPatch2Value) ||
                tryPatches(position, value, 1, 0x02);
    }
    static constexpr int16_t kCandidates[6][4] = {{2, 0x80, 0, 0}, {2, 0x80, 1, 0x02}, {9, 0x80, 0, 0},
                                                  {9, 0x80, 1, 0x02}, {2, 0x02, 0, 0}, {2, 0x02, 1, 0x02}};
    // The table is tried in order until one entry matches. If none match, the patches stay at the
    // last entry tried.
    for (const auto& candidate : kCandidates) {
        if (found)
            break;
        found = tryPatches(candidate[0], candidate[1], candidate[2], candidate[3]);
    }
    if (!found)
        return false;
    text += "->";
    if (progress)
        progress(text.c_str());
    return true;
}

}  // namespace drive_commands
