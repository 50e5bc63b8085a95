/*
 * Drives CD session-at-once writing over MMC. Opening a session sets mode page 05h to session at
 * once, builds a cue sheet from the session and sends it, and records the cue and write state in
 * the drive context. The file also maps write options to speed settings, counts free blocks under
 * a temporary track-at-once page, and finishes writing with a cache sync. sessionOpen is cleared
 * at the start of opening and finishing, and is set only once the cue sheet is accepted.
 */
#include "drive_commands/driver_layer/mmcCdSessions.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/WriteOptions.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/cueSheet.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/writeJobFaces.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "vlmx/IWriteSession.h"

namespace drive_commands {
namespace {

constexpr int32_t kPageDumpLength = 56;
constexpr int32_t kInvisibleTrack = 255;
constexpr int32_t kSyncCacheMinutes = 30;
constexpr uint8_t kSessionAtOnce = 2;
constexpr uint8_t kTrackAtOnce = 1;
constexpr uint16_t kAudioPause = 150;

bool validWriteModeCode(int32_t code) {
    // Only write mode codes 0, 2 and 4 are accepted.
    return code == 0 || code == 2 || code == 4;
}

void dumpPage(DriveContext* context, const Reply& page) {
    // At most 56 bytes of the page are dumped, whatever its length.
    ReportHexDump(context, page.data(), std::min<int32_t>(static_cast<int32_t>(page.size()), kPageDumpLength), 8);
}

void setAudioPause(Reply& page, uint16_t frames) {
    // Frames go big-endian into bytes 14-15, so 150 gives 00h 96h.
    page[14] = static_cast<uint8_t>(frames >> 8);
    page[15] = static_cast<uint8_t>(frames);
}

// Mode page 05h for the session: session at once, the session's format
// and multi-session choice, no packets, no pause, track mode and data block
// type 0.
bool putSessionAtOnce(DriveContext* context, vlmx::IWriteSession& session) {
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    dumpPage(context, page);
    page[2] = static_cast<uint8_t>((page[2] & 0xF0) | kSessionAtOnce);
    // Byte 3 is rebuilt with multi-session in bits 6-7 and every other bit cleared; byte 4 then
    // keeps only its upper nibble.
    page[3] = static_cast<uint8_t>((session.getMultiSession() & 0x03) << 6);
    page[4] = static_cast<uint8_t>(page[4] & 0xF0);
    page[8] = static_cast<uint8_t>(session.getSessionFormat());
    std::fill(page.begin() + 10, page.begin() + 14, 0);
    setAudioPause(page, 0);
    dumpPage(context, page);
    if (!PutWriteParametersPage(context, page))
        return false;
    Reply readBack;
    // The read-back is only dumped, and a failed read does not fail the open.
    if (GetWriteParametersPage(context, readBack))
        dumpPage(context, readBack);
    return true;
}

bool sendCueSheet(DriveContext* context, int32_t length) {
    uint8_t cdb[10] = {0x5D};
    // The cue sheet length goes big-endian into CDB bytes 6-8, so 120h gives 00h 01h 20h.
    cdb[6] = static_cast<uint8_t>(length >> 16);
    cdb[7] = static_cast<uint8_t>(length >> 8);
    cdb[8] = static_cast<uint8_t>(length);
    if (ExecuteCommand(context, 10, cdb, static_cast<uint32_t>(length), kDataOut, 0, true))
        return true;
    ReportScsiError(context);
    return false;
}

bool openSession(MediumContext* medium, vlmx::IInterface* sessionObject, const WriteOptions* options,
                 int32_t leadForm, bool userData) {
    DriveContext* context = medium->drive;
    // Cleared first so that any failure below leaves it 0.
    context->sessionOpen = 0;
    if (!options || !validWriteModeCode(options->writeModeCode))
        return false;
    const FaceRef<vlmx::IWriteSession> session = QueryFace<vlmx::IWriteSession>(sessionObject);
    if (!session || !putSessionAtOnce(context, *session))
        return false;
    TrackInfoBlock invisible;
    // Track 255 must be readable for the open to go on, though its contents are not used.
    if (!MMCReadTrackInfo(context, kInvisibleTrack, 1, invisible))
        return false;
    // User-data sessions get write state 4 whatever the mode code; the mode code itself is stored
    // separately.
    context->writeState = userData ? 4 : options->writeModeCode;
    context->writeModeCode = options->writeModeCode;
    uint8_t* buffer = context->GetTransferBuffer();
    // leadForm is passed for both of the last two arguments; a length of 0 counts as failure.
    const int32_t length =
        BuildCueSheet(medium, context->writeState, CueSessionOf(*session), buffer, false, leadForm, leadForm);
    if (length == 0)
        return false;
    // A copy of the cue sheet and its length stays in the context.
    std::memcpy(context->cueSheet.data(), buffer, static_cast<size_t>(length));
    context->cueLength = length;
    if (!sendCueSheet(context, length))
        return false;
    context->sessionOpen = 1;
    // Both flags are set only after the drive accepts the cue sheet.
    context->writePrepared = 1;
    return true;
}

// Blocks from the start of the last possible lead-out (bytes 21-23 of the
// disc information, an MSF time).
int32_t leadOutFrames(const DiscInfoBlock& info) {
    // For example, 74:00:00 gives 333000.
    return info[21] * 4500 + info[22] * 75 + info[23];
}

int32_t freeBlocksFromDisc(DriveContext* context) {
    DiscInfoBlock info;
    if (!MMCReadDiscInfo(context, info, false, true))
        return 0;
    const int32_t status = info[2] & 0x03;
    // On an empty disc the free space is the whole lead-out start less 150 blocks.
    if (status == 0)
        return leadOutFrames(info) - 150;
    if (status != 1)
        return 0;
    TrackInfoBlock track;
    const int32_t lastTrack = info[11] << 8 | info[6];
    if (MMCReadTrackInfo(context, lastTrack, 1, track) || MMCReadTrackInfo(context, kInvisibleTrack, 1, track))
        return ReadBigEndian32(track.data() + 16);
    int32_t lastLba = 0;
    if (!MMCReadCapacity(context, lastLba))
        return 0;
    int32_t blocks = leadOutFrames(info) - lastLba;
    // When the last session state bits equal 1, 303 blocks are subtracted. Otherwise 7053 are,
    // plus 4500 more when byte 4 is below 3. For example, lead-out 333000, last block 100000 and
    // byte 4 = 1 give 233000 - 7053 - 4500 = 221447.
    if ((info[2] >> 2 & 0x03) == 1)
        return blocks - 303;
    blocks -= 7053;
    if (info[4] < 3)
        blocks -= 4500;
    return blocks;
}

}  // namespace

WriteSpeedSettings SpeedSettingsOf(const WriteOptions& options) {
    WriteSpeedSettings settings;
    // testWrite becomes simulation and burnProofOff becomes noProtection.
    settings.speedFactor = options.speedFactor;
    settings.speedRate = options.speedRate;
    settings.simulation = options.testWrite;
    settings.noProtection = options.burnProofOff;
    return settings;
}

bool MmcCdOpenSession(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) {
    // 0x01 is passed for both lead forms; the user-data variant passes kDataFormFromTrack and uses
    // write state 4.
    return openSession(medium, session, options, 0x01, false);
}

bool MmcCdOpenSessionUserData(MediumContext* medium, vlmx::IInterface* session, const WriteOptions* options) {
    return openSession(medium, session, options, kDataFormFromTrack, true);
}

bool MmcCdSetWriteParams(MediumContext* medium, vlmx::IInterface*, const WriteOptions* options) {
    WriteSpeedSettings settings;
    if (options)
        settings = SpeedSettingsOf(*options);
    // Without options, null settings are passed.
    return SetWriteParameters(medium, 0, options ? &settings : nullptr, true, true, true, false);
}

int32_t MmcCdGetFreeBlocks(MediumContext* medium) {
    DriveContext* context = medium->drive;
    Reply page;
    const bool pageRead = GetWriteParametersPage(context, page);
    // The original page is copied so it can be restored after the query.
    Reply kept = page;
    if (pageRead) {
        // The recorder is asked while the page is set to track at once, data block type 0 and a
        // 150-frame pause.
        page[2] = static_cast<uint8_t>((page[2] & 0xF0) | kTrackAtOnce);
        page[4] = static_cast<uint8_t>(page[4] & 0xF0);
        setAudioPause(page, kAudioPause);
        PutWriteParametersPage(context, page);
    }
    int32_t blocks = context->recorder->GetFreeBlocks();
    // A zero from the recorder falls back to the count derived from disc information.
    if (blocks == 0)
        blocks = freeBlocksFromDisc(context);
    // The original page is put back only if it was read, and neither put result is checked.
    if (pageRead)
        PutWriteParametersPage(context, kept);
    return blocks;
}

bool FinishWriteBySyncCache(MediumContext* medium, vlmx::IInterface*, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    // Cleared before the wait, so it stays 0 even if the cache sync fails.
    context->sessionOpen = 0;
    return SyncCacheAndWait(context, kSyncCacheMinutes, progress, argument);
}

}  // namespace drive_commands
