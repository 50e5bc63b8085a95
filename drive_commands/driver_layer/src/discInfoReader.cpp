// GetDiscInfo of the reader drivers: disc information (or the defaults of a
// one-session CD when the drive cannot give it), TOC, sessions, full TOC,
// CD-Text, and one track record per TOC entry with the session gaps of
// multisession CDs taken out of the track sizes.

#include <algorithm>
#include <cstring>

#include "discInfoScan.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/discIdentification.h"
#include "drive_commands/driver_layer/discInformation.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

// Bits of the mode argument: 1 allows the Mode 2 Form 1 test of track 1, 2 runs the data-mode
// probe, and 4 skips detection and reports CD-ROM. GetMmcReaderDiscInfo passes 2, and
// GetScsiReaderDiscInfo passes 5, which is bits 1 and 4.
constexpr int32_t kModeFormOne = 1;
constexpr int32_t kModeProbe = 2;
constexpr int32_t kModeAlwaysCdRom = 4;
// A new session is not started at a track if that would leave the previous track with fewer blocks
// than this.
constexpr int32_t kMinimumSessionTrack = 600;

// The index counts entries after the 4-byte header and must be below tocCount.
const uint8_t* tocEntry(const CDInfoRecord& record, int32_t index) {
    return record.toc.get() + 4 + static_cast<size_t>(index) * kTocEntrySize;
}

uint8_t* fullTocEntry(CDInfoRecord& record, int32_t index) {
    return record.fullToc.get() + 4 + static_cast<size_t>(index) * kFullTocEntrySize;
}

uint8_t* trackRecord(CDInfoRecord& record, int32_t index) {
    return record.trackRecords.get() + static_cast<size_t>(index) * kTrackRecordSize;
}

// The full-TOC entry of a track (ADR 1, POINT = the track), or null.
uint8_t* fullTocEntryOf(CDInfoRecord& record, int32_t track) {
    // Byte 3 is POINT and the high nibble of byte 1 is ADR; byte 0, the session, is rewritten by
    // buildTrackRecords.
    for (int32_t i = 0; record.fullToc && i < record.fullTocCount; ++i) {
        uint8_t* entry = fullTocEntry(record, i);
        if (entry[3] == track && (entry[1] >> 4) == 1)
            return entry;
    }
    return nullptr;
}

// The PSEC byte of point A0h: the disc type (00h CD-DA or CD-ROM, 10h CD-I,
// 20h CD-ROM XA).
void discTypeFromFullToc(CDInfoRecord& record) {
    for (int32_t i = 0; record.fullToc && i < record.fullTocCount; ++i) {
        const uint8_t* entry = fullTocEntry(record, i);
        // Only the first entry with POINT A0h, byte 1 equal to 14h and byte 2 zero counts, and it
        // overwrites byte 8 of disc information.
        if (entry[3] == 0xA0 && entry[1] == 0x14 && entry[2] == 0) {
            record.discInformation[8] = entry[9];
            return;
        }
    }
}

// Audio Fh; data 1, refined on a CD by the disc type byte, by a Mode 2
// Form 1 read of track 1 (mode bit 1) or by the data-mode probe (bit 2).
int32_t dataModeOf(DriveContext* context, CDInfoRecord& record, const uint8_t* entry, int32_t mode) {
    // Control bit 04h clear means audio, which gives 0Fh. Example with mode 5 and a CD disc type
    // byte of FFh: a data track gives 1, and track 1 gives 2 if it reads as kind 10.
    if (!(entry[1] & 0x04))
        return 0x0F;
    uint8_t& discTypeByte = record.discInformation[8];
    if (record.family != 0 || discTypeByte == 0x00)
        return 1;
    if (discTypeByte == 0x10 || discTypeByte == 0x20)
        return 2;
    const int32_t start = ReadBigEndian32(entry + 4);
    int32_t dataMode = 1;
    if ((mode & kModeFormOne) && entry[2] == 1 && ReadsAsSectorKind(context, start, 10)) {
        dataMode = 2;
        // Writing 20h into the disc type byte makes every later data track return 2 without a
        // read.
        discTypeByte = 0x20;
    }
    // When bit 2 is set, the probe result replaces the Form 1 result.
    if (mode & kModeProbe)
        dataMode = ProbeTrackDataMode(context, start, record.discInformation.get());
    return dataMode;
}

// One record per TOC entry before the lead-out; only entries that exist
// are read.
bool buildTrackRecords(DriveContext* context, CDInfoRecord& record, int32_t mode) {
    // The last TOC entry is the lead-out and only bounds the track before it, so there are at most
    // tocCount - 1 records. Entries numbered AAh are skipped, and records are packed by kept.
    const int32_t tracks = record.tocCount - 1;
    record.trackRecords = AllocateBytes(static_cast<size_t>(tracks) * kTrackRecordSize);
    if (!record.trackRecords)
        return false;
    const bool cd = record.family == 0;
    const int32_t sessions = std::max(SessionCount(record.discInformation.get()), 1);
    int32_t counter = 1;
    int32_t kept = 0;
    for (int32_t i = 0; i < tracks; ++i) {
        const uint8_t* entry = tocEntry(record, i);
        const uint8_t* next = tocEntry(record, i + 1);
        if (entry[2] == 0xAA)
            continue;
        uint8_t* track = trackRecord(record, kept);
        uint8_t* full = fullTocEntryOf(record, entry[2]);
        const uint8_t* nextFull = fullTocEntryOf(record, next[2]);
        // Record layout: length field 20h, track at byte 2, session at 3, control at 5, data mode
        // at 6, start at 8 and size at 24.
        WriteBigEndian16(track, 0x20);
        track[2] = entry[2];
        track[5] = entry[1] & 0x0F;
        track[6] = static_cast<uint8_t>(dataModeOf(context, record, entry, mode));
        std::memcpy(track + 8, entry + 4, 4);
        const int32_t start = ReadBigEndian32(entry + 4);
        // Example on a CD: starts 0 and 20000 give a size of 19998.
        int32_t size = ReadBigEndian32(next + 4) - start - (cd ? 2 : 0);
        // A change of control nibble, or of full-TOC session byte, between this track and the next
        // marks a session boundary.
        const bool newSession = (next[1] & 0x0F) != (entry[1] & 0x0F) || (full && nextFull && full[0] != nextFull[0]);
        // On a multisession CD the first boundary removes 11250 blocks and later ones remove 6750;
        // counter never exceeds the session count. Example: 19998 before the first boundary
        // becomes 8748.
        if (cd && sessions > 1 && newSession && next[2] != 0xAA) {
            size -= counter < 2 ? 11250 : 6750;
            counter = std::min(counter + 1, sessions);
        }
        // A negative size is written as 0.
        WriteBigEndian32(track + 24, static_cast<uint32_t>(std::max(size, 0)));
        // The session comes from the full-TOC byte, capped by the track number; without a full-TOC
        // entry it is 1.
        int32_t session = full ? std::min<int32_t>(entry[2], full[0]) : 1;
        // The first kept track is always session 1, and its full-TOC entry is rewritten to match.
        if (kept == 0) {
            session = 1;
            if (full)
                full[0] = 1;
        } else {
            uint8_t* previous = trackRecord(record, kept - 1);
            // A session may only stay the same or grow by one from the previous track; any other
            // jump keeps the previous session.
            if (session != previous[3] && session != previous[3] + 1)
                session = previous[3];
            // When a CD track opens a new session, the previous track is shrunk by the larger of
            // its measured gap and 11252 (after session 1) or 6752. Example: previous start 0,
            // this start 30000 and previous size 18748 give a gap of 11252 and a new size of
            // 18748. Under 600 blocks, the track stays in the previous session instead.
            if (cd && session == previous[3] + 1) {
                const int32_t previousStart = ReadBigEndian32(previous + 8);
                const int32_t gap = start - previousStart - ReadBigEndian32(previous + 24);
                const int32_t resized = start - previousStart - std::max(previous[3] == 1 ? 11252 : 6752, gap);
                if (resized >= kMinimumSessionTrack)
                    WriteBigEndian32(previous + 24, static_cast<uint32_t>(resized));
                else
                    session = previous[3];
            }
        }
        track[3] = static_cast<uint8_t>(session);
        ++kept;
    }
    record.trackCount = kept;
    if (kept == 0)
        return true;
    // The highest session and its first track go into bytes 4 and 5 of disc information and the
    // last track into byte 6. The high bytes 9-11 are zeroed, so SessionCount and the track
    // helpers read exactly these values.
    int32_t highest = 1;
    for (int32_t i = 0; i < kept; ++i)
        highest = std::max<int32_t>(highest, trackRecord(record, i)[3]);
    int32_t firstOfLast = trackRecord(record, 0)[2];
    // Walks back from the last record while its session equals highest; since records are in disc
    // order, this finds the first track of the last session.
    for (int32_t i = kept - 1; i >= 0 && trackRecord(record, i)[3] == highest; --i)
        firstOfLast = trackRecord(record, i)[2];
    uint8_t* info = record.discInformation.get();
    info[4] = static_cast<uint8_t>(highest);
    info[9] = 0;
    info[5] = static_cast<uint8_t>(firstOfLast);
    info[10] = 0;
    info[6] = trackRecord(record, kept - 1)[2];
    info[11] = 0;
    // Full-TOC session bytes are brought into line with the final sessions.
    for (int32_t i = 0; i < kept; ++i) {
        if (uint8_t* full = fullTocEntryOf(record, trackRecord(record, i)[2]))
            full[0] = trackRecord(record, i)[3];
    }
    // Session information gets 1 as first session and highest as last session.
    if (record.sessionInformation) {
        record.sessionInformation[2] = 1;
        record.sessionInformation[3] = static_cast<uint8_t>(highest);
    }
    return true;
}

// Caps the byte at tocCount - 1 and leaves it unchanged without a TOC. Example: 5 with a 3-entry
// TOC becomes 2.
void limitLastSession(uint8_t& lastSession, const CDInfoRecord& record) {
    if (record.toc && record.tocCount > 0)
        lastSession = static_cast<uint8_t>(std::min<int32_t>(lastSession, record.tocCount - 1));
}

// The defaults of a one-session CD, completed from the TOC and the session
// information; false without a TOC.
bool assumeFromToc(DriveContext* context, CDInfoRecord& record) {
    record.discInformation = DefaultDiscInfo();
    if (!record.discInformation || !ReadTocInto(context, record))
        return false;
    const bool session = ReadSessionInto(context, record);
    uint8_t* info = record.discInformation.get();
    // Status 2 makes DiscStatus nonzero, so scanDisc goes on to read the TOC and session data. The
    // last session and its first track come from session information when it was read, and 1
    // otherwise; the last track comes from byte 3 of the TOC header.
    info[2] = static_cast<uint8_t>((info[2] & ~0x03) | 0x02);
    info[4] = session ? record.sessionInformation[3] : 1;
    info[6] = record.toc[3];
    info[5] = session ? record.sessionInformation[6] : 1;
    return true;
}

bool scanDisc(DriveContext* context, CDInfoRecord& record, int32_t flags, int32_t mode) {
    DiscInfoBlock block;
    const bool read = MMCReadDiscInfo(context, block, false, true);
    // A blank disc's block is valid too: it is a CD-R to the reader, not an
    // unreadable disc.
    const bool valid = read && SessionCount(block.data()) != 0 && LastTrackInLastSession(block.data()) != 0;
    if (valid)
        PutDiscInformation(record, block);
    else if (!assumeFromToc(context, record))
        return false;
    // The PMA is read when asked, but its reply is not stored in the record.
    if (flags & kInfoPma) {
        Reply pma;
        int32_t count = 0;
        MMCReadPma(context, pma, count);
    }
    // Bit 4 of mode skips type detection and reports CD-ROM.
    if (mode & kModeAlwaysCdRom)
        SetDiscType(record, 0);
    else
        DetectDiscType(context, record);
    // An impossible track range fails the whole scan before any TOC is read.
    if (!TrackRangePossible(context, record.discInformation.get(), record.discType))
        return false;
    bool result = true;
    // The TOC and session data are read only when disc status is nonzero. With status 0 the TOC
    // stays empty unless the fallback read it, and then no track records are built.
    if (DiscStatus(record.discInformation.get()) != 0) {
        if ((flags & (kInfoToc | kInfoTracks)) && !record.toc)
            result = ReadTocInto(context, record);
        if ((flags & (kInfoSession | kInfoTracks)) && !record.sessionInformation)
            ReadSessionInto(context, record);
        // A missing session block is replaced by DefaultSessionInfo, so one exists from here on
        // whenever the status is nonzero.
        if (record.sessionInformation)
            limitLastSession(record.sessionInformation[3], record);
        else
            record.sessionInformation = DefaultSessionInfo();
    }
    // The full TOC is read only on CDs. It is also read when disc information came from the TOC
    // fallback, so that the disc type byte can be recovered.
    if (((flags & (kInfoTracks | kInfoFullToc)) || !valid) && !record.fullToc && record.family == 0 &&
        ReadFullTocInto(context, record) && record.fullTocCount > 0) {
        record.fullToc[2] = 1;
        limitLastSession(record.fullToc[3], record);
        if (!valid)
            discTypeFromFullToc(record);
    }
    if ((flags & kInfoCdText) && !ReadCdTextInto(context, record))
        result = false;
    // Track records need at least one entry plus the lead-out.
    if ((flags & kInfoTracks) && record.tocCount > 1 && !buildTrackRecords(context, record, mode))
        result = false;
    return result;
}

}  // namespace

vlmx::ICDInfo* GetReaderDiscInfo(DriveContext* context, int32_t flags, int32_t mode) {
    // ScanLocks takes the drive lock for the whole call, and its destructor releases it on every
    // return. The tray is locked only around the scan and FillSizes, and a StartScan failure
    // returns before the tray is touched.
    ScanLocks locks(context);
    CDInfoRecord record;
    if (!StartScan(context))
        return nullptr;
    locks.lockTray();
    const bool succeeded = scanDisc(context, record, flags, mode);
    if (succeeded)
        FillSizes(context, record, flags);
    locks.unlockTray();
    return FinishScan(context, succeeded, record);
}

vlmx::ICDInfo* GetMmcReaderDiscInfo(DriveContext* context, int32_t flags) {
    return GetReaderDiscInfo(context, flags, 2);
}

vlmx::ICDInfo* GetScsiReaderDiscInfo(DriveContext* context, int32_t flags) {
    return GetReaderDiscInfo(context, flags, 5);
}

}  // namespace drive_commands
