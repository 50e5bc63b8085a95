/*
 * Opens a CD track by editing the drive's write parameters page from the track's kind, block
 * length, track mode and place in its session. It then asks the medium table for the next writable
 * address and sets writeState to 4. WriteRepackedBlocks acts only in that state and only with a
 * cue sheet loaded. It groups consecutive blocks whose cue entry gives the same repacked payload
 * length, compacts each run in the transfer buffer, and hands each run to the write callback.
 * Closing flushes the drive cache and then closes the track, each step with a time limit in
 * minutes.
 */
#include "drive_commands/driver_layer/cdTrackWriting.h"

#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/blockRepacking.h"
#include "drive_commands/driver_layer/discIdentification.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/writeLoop.h"
#include "drive_commands/driver_layer/writeJobFaces.h"
#include "vlmx/ICustomTrackFormat.h"
#include "vlmx/IWriteDisc.h"
#include "vlmx/IWriteSession.h"
#include "vlmx/IWriteTrack.h"

namespace drive_commands {
namespace {

// Marks a block length with no mapping. The page's data block type nibble is then left as the
// drive reported it.
constexpr int32_t kKeep = -1;
constexpr int32_t kFlushMinutes = 2;
constexpr int32_t kCloseTrackMinutes = 4;

struct TrackForm {
    int32_t dataBlockType;
    int32_t sessionFormat;
};

// Example: a mode 2 track with 2336-byte blocks yields type 9, and 2352 yields kKeep.
int32_t mode2DataBlockType(int32_t blockLength) {
    switch (blockLength) {
    case 2048: return 10;
    case 2056: return 11;
    case 2324: return 12;
    case 2332: return 13;
    case 2336: return 9;
    default: return kKeep;
    }
}

// False for a kind the page cannot take.
bool formOfTrack(vlmx::IWriteTrack& track, TrackForm& form) {
    // Kind 4 needs the ICustomTrackFormat face to supply its own block type. Kinds outside 1 to 4
    // are refused.
    switch (track.getKind()) {
    case 1: form = {8, 0x00}; return true;
    case 2: form = {mode2DataBlockType(track.getBlockLength()), 0x20}; return true;
    case 3: form = {0, 0x00}; return true;
    case 4: {
        const FaceRef<vlmx::ICustomTrackFormat> custom = QueryFace<vlmx::ICustomTrackFormat>(&track);
        if (!custom)
            return false;
        form = {custom->getDataBlockType(), 0x00};
        return true;
    }
    default: return false;
    }
}

// 0 when the track's session ends the disc and the caller closes it, 3
// otherwise; -1 when the track has no session.
int32_t multiSessionField(vlmx::IWriteTrack& track, bool closeDisc) {
    const FaceRef<vlmx::IWriteSession> session(track.getSession());
    if (!session)
        return -1;
    const FaceRef<vlmx::IWriteDisc> disc(session->getDisc());
    // Example: the disc's last session is 2. A track in session 2 with closeDisc true gets 0,
    // while a track in session 1 gets 3.
    const bool last = disc && disc->getLastSessionNumber() == session->getNumber();
    return last && closeDisc ? 0 : 3;
}

}  // namespace

bool MmcCdOpenTrack(MediumContext* medium, vlmx::IInterface* trackObject, const WriteOptions*, bool closeDisc,
                    int32_t*, int32_t* address) {
    DriveContext* context = medium->drive;
    const FaceRef<vlmx::IWriteTrack> track = QueryFace<vlmx::IWriteTrack>(trackObject);
    if (!track)
        return false;
    if (address)
        *address = 0;
    Reply page;
    TrackForm form{};
    // The page and the form are both obtained before any byte changes, so a failure writes nothing
    // to the drive.
    if (!GetWriteParametersPage(context, page) || !formOfTrack(*track, form))
        return false;
    if (form.dataBlockType != kKeep)
        page[4] = static_cast<uint8_t>((page[4] & 0xF0) | (form.dataBlockType & 0x0F));
    page[8] = static_cast<uint8_t>(form.sessionFormat);
    page[3] = static_cast<uint8_t>((page[3] & 0xF0) | (track->getTrackMode() & 0x0F));
    const int32_t multiSession = multiSessionField(*track, closeDisc);
    if (multiSession >= 0)
        page[3] = static_cast<uint8_t>((page[3] & 0x3F) | multiSession << 6);
    if (!PutWriteParametersPage(context, page))
        return false;
    // The read-back and the ready wait run, but their results are not checked. Success from here
    // depends only on the address query.
    Reply readBack;
    GetWriteParametersPage(context, readBack);
    WaitReady(context, 0, 1, nullptr, nullptr, nullptr, nullptr, 0);
    int32_t start = 0;
    // The table's address callback is optional, and without it the track cannot be opened.
    if (!medium->table->GetNextWritableAddress ||
        !medium->table->GetNextWritableAddress(medium, track->getTrackMode(), form.dataBlockType, track->getNumber(),
                                               &start))
        return false;
    track->setStart(start);
    context->writePrepared = 1;
    // State 4 is the value WriteRepackedBlocks checks before repacking.
    context->writeState = 4;
    return true;
}

bool WriteRepackedBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockLength, int32_t lastCall,
                         RunWriter write) {
    DriveContext* context = medium->drive;
    // A zero or negative count succeeds without calling write.
    if (count <= 0)
        return true;
    if (context->cueLength <= 0 || context->writeState != 4)
        return write(medium, lba, count, blockLength, lastCall);
    uint8_t* buffer = context->GetTransferBuffer();
    int32_t runStart = lba;
    int32_t runBlocks = 0;
    int32_t runPayload = -1;
    // The flush skips the write call when the run is empty or its payload is 0, so zero-payload
    // blocks are dropped. It resets only runBlocks.
    const auto flush = [&](int32_t flag) {
        const bool written = runBlocks == 0 || runPayload == 0 || write(medium, runStart, runBlocks, runPayload, flag);
        runBlocks = 0;
        return written;
    };
    for (int32_t i = 0; i < count; ++i) {
        // Byte 3 of the matching cue entry is the data form that BuildCueSheet stored there.
        const uint8_t* entry = FindTocEntryByLba(context->cueSheet.data(), context->cueLength, lba + i);
        const BlockLayout layout = RepackLayout(context->writeModeCode, entry[3]);
        const int32_t payload = RepackedLength(blockLength, layout);
        // A change in payload length ends the current run with flag 0. Only the final flush passes
        // lastCall through.
        if (payload != runPayload) {
            if (!flush(0))
                return false;
            runStart = lba + i;
            runPayload = payload;
        }
        // Forward packing: a payload never lands past the block it came from.
        if (payload > 0)
            std::memmove(buffer + static_cast<size_t>(runBlocks) * static_cast<size_t>(payload),
                         buffer + static_cast<size_t>(i) * static_cast<size_t>(blockLength) + layout.skip,
                         static_cast<size_t>(payload));
        // runBlocks restarts at 0 after each flush, so each run is packed from the start of the
        // buffer. This works because the earlier run has already been written.
        ++runBlocks;
    }
    return flush(lastCall);
}

bool MmcCdWriteRepackedBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockLength,
                              int32_t lastCall) {
    return WriteRepackedBlocks(medium, lba, count, blockLength, lastCall, MmcWriteBlocks);
}

bool MmcCdCloseTrack(MediumContext* medium, vlmx::IInterface* trackObject, int32_t, int32_t, int32_t, int32_t) {
    DriveContext* context = medium->drive;
    const FaceRef<vlmx::IWriteTrack> track = QueryFace<vlmx::IWriteTrack>(trackObject);
    // The track is closed only after the cache flush succeeds. The flush has a 2-minute limit and
    // the close a 4-minute limit.
    return track && SyncCacheAndWait(context, kFlushMinutes, nullptr, nullptr) &&
           CloseTrackAndWait(context, 1, track->getNumber(), kCloseTrackMinutes, nullptr, nullptr);
}

}  // namespace drive_commands
