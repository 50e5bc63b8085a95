// GetDiscInfo of the writer drivers: track records from READ TRACK
// INFORMATION, the invisible track with its next writable address, free
// blocks, capacity and layer sizes.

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

// The DiscType values this file tests: sequentialDvd groups the first three, and GetWriterDiscInfo
// reads a size from READ TRACK INFORMATION for the two DVD+R types.
constexpr int32_t kDvdMinusR = 5;
constexpr int32_t kDvdMinusRw = 7;
constexpr int32_t kDvdMinusRwRo = 10;
constexpr int32_t kDvdPlusR = 6;
constexpr int32_t kDvdPlusRDl = 9;
// Stored in valueA for DVD+R and DVD+R DL when the 40-byte track reply was not read or gave zero
// at bytes 36 to 39.
constexpr int64_t kDefaultCompatibilitySize = 524288;

bool sequentialDvd(int32_t discType) {
    return discType == kDvdMinusR || discType == kDvdMinusRw || discType == kDvdMinusRwRo;
}

// Address of the index-th fixed-size track record; there is no range check, so callers keep index
// below the allocated count.
uint8_t* recordAt(CDInfoRecord& record, int32_t index) {
    return record.trackRecords.get() + static_cast<size_t>(index) * kTrackRecordSize;
}

// Assigns a new array over trackRecords; when allocation fails trackCount becomes 0, so later
// steps that test trackCount > 0 skip the records.
bool allocateTracks(CDInfoRecord& record, int32_t count) {
    record.trackRecords = AllocateBytes(static_cast<size_t>(count) * kTrackRecordSize);
    record.trackCount = record.trackRecords ? count : 0;
    return record.trackRecords != nullptr;
}

// One record per TOC entry but the lead-out: the drive's answer by address
// or by number that matches the entry, else one of them with the entry's
// address and number written into it.
bool reconcileToc(DriveContext* context, CDInfoRecord& record) {
    // tocCount includes the lead-out entry. For example, tocCount 4 gives 3 tracks and 4 records,
    // and the last record is left for fillInvisibleTrack.
    const int32_t tracks = record.tocCount - 1;
    if (tracks < 1 || !allocateTracks(record, tracks + 1))
        return false;
    for (int32_t i = 0; i < tracks; ++i) {
        // TOC entries follow a 4-byte header; byte 2 is the track number and bytes 4 to 7 are the
        // start address.
        const uint8_t* entry = record.toc.get() + 4 + static_cast<size_t>(i) * kTocEntrySize;
        const auto address = static_cast<uint32_t>(ReadBigEndian32(entry + 4));
        TrackInfoBlock byAddress;
        TrackInfoBlock byNumber;
        // Both forms are asked: by address (type 0) and by number (type 1). A reply fits when its
        // bytes 8 to 11 equal the entry's address and its byte 2 equals the entry's number, and
        // the by-address reply is preferred.
        const bool addressRead = MMCReadTrackInfo(context, static_cast<int32_t>(address), 0, byAddress);
        const bool numberRead = MMCReadTrackInfo(context, entry[2], 1, byNumber);
        const auto fits = [&](const TrackInfoBlock& block) {
            return static_cast<uint32_t>(ReadBigEndian32(block.data() + 8)) == address && block[2] == entry[2];
        };
        TrackInfoBlock chosen;
        if (addressRead && fits(byAddress)) {
            chosen = byAddress;
        } else if (numberRead && fits(byNumber)) {
            chosen = byNumber;
        } else if (addressRead || numberRead) {
            chosen = addressRead ? byAddress : byNumber;
            chosen[2] = entry[2];
            WriteBigEndian32(chosen.data() + 8, address);
        } else {
            // One unreadable track fails the whole reconciliation; buildTrackRecords then drops
            // the partial array and asks tracksFromDrive instead.
            return false;
        }
        std::memcpy(recordAt(record, i), chosen.data(), kTrackRecordSize);
    }
    return true;
}

// One record per track the drive reports, blank unreserved tracks left out,
// and a last place for the invisible track.
bool tracksFromDrive(DriveContext* context, CDInfoRecord& record) {
    const uint8_t* info = record.discInformation.get();
    const int32_t first = FirstTrack(info);
    // The size covers the range plus the invisible track. For example, first 1 and last 3 allocate
    // 3 - 1 + 2 = 4 records.
    const int32_t last = LastTrackInLastSession(info);
    if (!allocateTracks(record, last - first + 2))
        return false;
    int32_t kept = 0;
    for (int32_t track = first; track <= last; ++track) {
        TrackInfoBlock block;
        // A track the drive cannot describe is skipped, so kept may end below the allocated count.
        if (!MMCReadTrackInfo(context, track, 1, block))
            continue;
        // For a sequential DVD with bit 0 of byte 7 set, bytes 24 to 27 are overwritten with bytes
        // 12 to 15 minus the start address in bytes 8 to 11.
        if (sequentialDvd(record.discType) && (block[7] & 0x01))
            WriteBigEndian32(block.data() + 24,
                             static_cast<uint32_t>(ReadBigEndian32(block.data() + 12) - ReadBigEndian32(block.data() + 8)));
        // A record with bit 6 of byte 6 set and bit 7 clear (blank and not reserved) is left out.
        if ((block[6] & 0x40) && !(block[6] & 0x80))
            continue;
        std::memcpy(recordAt(record, kept++), block.data(), kTrackRecordSize);
    }
    // The slot after the kept records becomes the invisible track, and trackCount counts it.
    record.trackCount = kept + 1;
    return true;
}

// An incomplete DVD-R or DVD-RW may have no TOC yet (drives answer BLANK
// CHECK while no session is closed); its track records come from READ
// TRACK INFORMATION anyway.
bool tocNotNeeded(const CDInfoRecord& record) {
    // scanDisc uses this so that a failed TOC read does not lower the result for an incomplete
    // sequential DVD.
    return sequentialDvd(record.discType) && DiscStatus(record.discInformation.get()) == 1;
}

bool buildTrackRecords(DriveContext* context, CDInfoRecord& record) {
    const int32_t family = DiscFamilyOf(record.discType);
    // TOC reconciliation is used only for non-sequential discs of family 0 or 1 that have a TOC.
    // Otherwise, or when reconcileToc fails, the records come from the drive's own track list.
    if (!sequentialDvd(record.discType) && (family == 0 || family == 1) && record.tocCount > 0 &&
        reconcileToc(context, record))
        return true;
    // Drops whatever reconcileToc allocated before tracksFromDrive allocates its own array.
    record.trackRecords.reset();
    record.trackCount = 0;
    return tracksFromDrive(context, record);
}

void fillInvisibleTrack(DriveContext* context, CDInfoRecord& record) {
    // The last record is the invisible-track slot; it is filled from track number 255.
    const int32_t last = record.trackCount - 1;
    uint8_t* invisible = recordAt(record, last);
    TrackInfoBlock block;
    bool keep = MMCReadTrackInfo(context, 255, 1, block);
    // If any earlier record carries the same track number as the reply, the slot is zeroed so that
    // the track is not listed twice. A failed read also zeroes it.
    for (int32_t i = 0; keep && i < last; ++i)
        keep = recordAt(record, i)[2] != block[2];
    std::memcpy(invisible, block.data(), kTrackRecordSize);
    if (!keep)
        std::memset(invisible, 0, kTrackRecordSize);
    // Only writable types get the medium table's next writable address in bytes 12 to 15, with -1
    // when the call fails. Without a medium, a table or the function, the drive's reply stays as
    // it is.
    if (!IsWritableDiscType(record.discType))
        return;
    MediumContext* medium = context->media[static_cast<size_t>(record.discType)];
    if (!medium || !medium->table || !medium->table->GetNextWritableAddress)
        return;
    int32_t address = -1;
    if (!medium->table->GetNextWritableAddress(medium, 1, 8, record.trackCount, &address))
        address = -1;
    WriteBigEndian32(invisible + 12, static_cast<uint32_t>(address));
}

// The gap between sessions and the Mode of data tracks, for records that
// have a TOC entry of the same index.
void adjustCdTracks(DriveContext* context, CDInfoRecord& record) {
    // Records are paired with TOC entries up to the smaller count, leaving out the invisible track
    // and the lead-out.
    const int32_t paired = std::min(record.trackCount - 1, record.tocCount - 1);
    const uint8_t* toc = record.toc.get() + 4;
    for (int32_t i = 0; i + 1 < paired; ++i) {
        uint8_t* current = recordAt(record, i);
        const uint8_t* next = recordAt(record, i + 1);
        const uint8_t* nextEntry = toc + static_cast<size_t>(i + 1) * kTocEntrySize;
        // The gap is 0 when both records share byte 3 or the next entry is the lead-out 0xAA, and
        // otherwise 11250 when the next record's byte 3 is 2, else 6750. For example, start 0,
        // size 20000, next start 25000 and gap 11250 give 31250 >= 25000, so the size becomes
        // 13750.
        const int32_t gap = current[3] == next[3] || nextEntry[2] == 0xAA ? 0 : next[3] == 2 ? 11250 : 6750;
        const int32_t start = ReadBigEndian32(current + 8);
        const int32_t nextStart = ReadBigEndian32(nextEntry + 4);
        if (start + ReadBigEndian32(current + 24) + gap >= nextStart)
            WriteBigEndian32(current + 24, static_cast<uint32_t>(std::max(nextStart - start - gap, 0)));
    }
    for (int32_t i = 0; i < paired; ++i) {
        const uint8_t* entry = toc + static_cast<size_t>(i) * kTocEntrySize;
        uint8_t* track = recordAt(record, i);
        // A data entry (bits 0x0C of byte 1 equal 0x04) whose record holds no data mode 1 or 2
        // gets the probed mode in the low nibble of byte 6.
        const int32_t dataMode = track[6] & 0x0F;
        if ((entry[1] & 0x0C) != 0x04 || entry[2] == 0xAA || dataMode == 1 || dataMode == 2)
            continue;
        const int32_t probed =
            ProbeTrackDataMode(context, ReadBigEndian32(track + 8), record.discInformation.get());
        track[6] = static_cast<uint8_t>((track[6] & 0xF0) | probed);
    }
}

// Steps 4 to 8 of the scan; false when the disc cannot be described.
bool scanDisc(DriveContext* context, CDInfoRecord& record, int32_t flags) {
    // The disc information is stored once so that DetectDiscType can use it, then stored again
    // after the type decides how the block is adjusted or re-read.
    DiscInfoBlock block;
    if (!MMCReadDiscInfo(context, block, false, true))
        return false;
    // Byte 12 is cleared before each store of the block.
    block[12] = 0;
    PutDiscInformation(record, block);
    if (flags & kInfoPma) {
        Reply pma;
        int32_t count = 0;
        MMCReadPma(context, pma, count);
    }
    DetectDiscType(context, record);
    const int32_t family = DiscFamilyOf(record.discType);
    if (family == 0) {
        // For family 0, bit 0x10 of byte 2 is set only when the DiscType is 2, and cleared
        // otherwise.
        block[2] = static_cast<uint8_t>((block[2] & ~0x10) | (record.discType == 2 ? 0x10 : 0));
    } else {
        if (!MMCReadDiscInfo(context, block, false, true))
            return false;
        block[12] = 0;
        // A DiscType 10 disc with bits 0x0C of byte 2 set and a session count of zero gets byte 4
        // set to 1.
        if (record.discType == kDvdMinusRwRo && (block[2] & 0x0C) != 0 && SessionCount(block.data()) == 0)
            block[4] = 1;
    }
    PutDiscInformation(record, block);
    if (!record.discInformation)
        return false;
    // TOC, session and CD-Text failures only lower result, and the scan goes on; a failed FULL TOC
    // read is ignored. An impossible track range or a failure to build track records ends the scan
    // at once.
    bool result = true;
    const bool empty = DiscStatus(block.data()) == 0;
    if (!empty) {
        if (!TrackRangePossible(context, block.data(), record.discType))
            return false;
        if (flags & (kInfoToc | kInfoTracks))
            result = ReadTocInto(context, record) || tocNotNeeded(record);
        if (flags & kInfoSession)
            result = ReadSessionInto(context, record) && result;
        if ((flags & kInfoFullToc) && family == 0)
            ReadFullTocInto(context, record);
        if ((flags & kInfoCdText) && family == 0)
            result = ReadCdTextInto(context, record) && result;
        if ((flags & kInfoTracks) && !buildTrackRecords(context, record))
            return false;
    } else if (flags & kInfoTracks) {
        // For an empty disc, the single record is the invisible track.
        if (!allocateTracks(record, 1))
            return false;
    }
    if (record.trackCount > 0)
        fillInvisibleTrack(context, record);
    if (family == 0 && record.tocCount > 0 && record.trackCount > 0)
        adjustCdTracks(context, record);
    return result;
}

// A read-only type is rejected when its block reports no last track or no sessions; every other
// type passes.
bool validReadOnly(const CDInfoRecord& record) {
    if (!IsReadOnlyDiscType(record.discType))
        return true;
    const uint8_t* info = record.discInformation.get();
    return LastTrackInLastSession(info) != 0 && SessionCount(info) != 0;
}

}  // namespace

vlmx::ICDInfo* GetWriterDiscInfo(DriveContext* context, int32_t flags) {
    // ScanLocks holds the drive lock until return, including the early return when StartScan finds
    // the drive not ready. The tray is locked only after readiness is known.
    ScanLocks locks(context);
    CDInfoRecord record;
    if (!StartScan(context))
        return nullptr;
    locks.lockTray();
    bool succeeded = scanDisc(context, record, flags);
    if (succeeded)
        FillSizes(context, record, flags);
    // For DVD+R and DVD+R DL, valueA comes from bytes 36 to 39 of the 40-byte reply for track 255,
    // with the default when that gives zero.
    if (succeeded && (record.discType == kDvdPlusR || record.discType == kDvdPlusRDl)) {
        TrackInfoBlock40 block;
        if (MMCReadTrackInfo40(context, 255, 1, block))
            record.valueA = static_cast<uint32_t>(ReadBigEndian32(block.data() + 36));
        if (record.valueA == 0)
            record.valueA = kDefaultCompatibilitySize;
    }
    locks.unlockTray();
    // The read-only check runs after the tray is unlocked; FinishScan then either wraps the record
    // or frees it.
    succeeded = succeeded && validReadOnly(record);
    return FinishScan(context, succeeded, record);
}

}  // namespace drive_commands
