/*
 * Answers medium queries from MMC disc and track information. It covers free blocks on sequential
 * and DVD-RAM media, a track's next writable address, a CD track's extent from the engine's disc
 * info records, and a DVD medium id. Most of its functions return 0 or false when a drive read
 * fails.
 */
#include "drive_commands/driver_layer/mediumQueries.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/CDInfoRecord.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/discIdentification.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "vlmx/ICDInfo.h"

namespace drive_commands {
namespace {

constexpr int32_t kTrackExtentFlags = 0x13E;

int32_t lastTrackOf(const DiscInfoBlock& info) {
    // The number is split across two bytes: byte 11 is the high byte and byte 6 the low, so 01h
    // and 02h give 258.
    return info[11] << 8 | info[6];
}

}  // namespace

int32_t GetSequentialFreeBlocks(MediumContext* medium) {
    DriveContext* context = medium->drive;
    DiscInfoBlock info;
    // Disc status 2 or 3 (bit 1 of byte 2) gives 0 free blocks.
    if (!MMCReadDiscInfo(context, info, false, true) || (info[2] & 0x02))
        return 0;
    TrackInfoBlock track;
    // Free blocks come from bytes 16-19 of the last track, or of track 255 when that read fails.
    if (MMCReadTrackInfo(context, lastTrackOf(info), 1, track) || MMCReadTrackInfo(context, 255, 1, track))
        return ReadBigEndian32(track.data() + 16);
    // Fallback: the lead-out MSF in bytes 21-23 as blocks, less 150, less the last capacity block,
    // clamped at 0. For example, 79:59:74 gives 359999 - 150 = 359849; a failed capacity read
    // counts as 0.
    const int32_t leadOut = info[21] * 4500 + info[22] * 75 + info[23] - 150;
    int32_t lastLba = 0;
    if (!MMCReadCapacity(context, lastLba))
        lastLba = 0;
    return std::max(leadOut - lastLba, 0);
}

int32_t GetDvdRamFreeBlocks(MediumContext* medium) {
    DriveContext* context = medium->drive;
    DiscInfoBlock info;
    TrackInfoBlock track;
    if (!MMCReadDiscInfo(context, info, false, true) || !MMCReadTrackInfo(context, lastTrackOf(info), 1, track))
        return 0;
    // DVD-RAM free size comes from bytes 24-27 of the last track's information, not bytes 16-19.
    return ReadBigEndian32(track.data() + 24);
}

bool GetTrackNextWritableAddress(MediumContext* medium, int32_t, int32_t, int32_t track, int32_t* address) {
    TrackInfoBlock record;
    if (!address || !MMCReadTrackInfo(medium->drive, track, 1, record))
        return false;
    *address = (record[7] & 0x01) ? ReadBigEndian32(record.data() + 12) : 0;
    return true;
}

bool GetCdTrackExtent(MediumContext* medium, int32_t track, TrackExtent* extent) {
    std::memset(extent, 0, sizeof *extent);
    DriveContext* context = medium->drive;
    const auto getDiscInfo = context->descriptor->operations.GetDiscInfo;
    // A missing GetDiscInfo member or a null info both give failure.
    vlmx::ICDInfo* info = getDiscInfo ? getDiscInfo(context, kTrackExtentFlags) : nullptr;
    if (!info)
        return false;
    const uint8_t* records = info->getTrackRecords();
    for (int32_t i = 0; records && i < info->getTrackCount(); ++i) {
        const uint8_t* record = records + static_cast<size_t>(i) * kTrackRecordSize;
        // Record track numbers have the high byte at 32 and the low byte at 2; if no record
        // matches, the extent stays zeroed and true is still returned.
        if ((record[32] << 8 | record[2]) != track)
            continue;
        extent->start = ReadBigEndian32(record + 8);
        extent->size = ReadBigEndian32(record + 24);
        extent->end = extent->start + extent->size;
        extent->present = 1;
        extent->status[0] = 1;
        extent->status[2] = 1;
        // Only a low nibble of 1 in byte 6 gives a 2048-byte block size; any other value leaves 0.
        extent->blockSize = (record[6] & 0x0F) == 1 ? 2048 : 0;
        break;
    }
    info->Release();
    return true;
}

bool GetDvdMediumId(MediumContext* medium, MediumId* id) {
    std::memset(id, 0, sizeof *id);
    DriveContext* context = medium->drive;
    Reply reply;
    if (!MMCReadDiscStructure(context, 1, 0x03, 0, 0, 0, reply, 68, 10))
        return false;
    // The reply's bytes from offset 4 fill the id, and the disc type is detected separately.
    std::memcpy(id->bytes, reply.data() + 4, sizeof id->bytes);
    CDInfoRecord record;
    DetectDiscType(context, record);
    id->discType = record.discType;
    return true;
}

}  // namespace drive_commands
