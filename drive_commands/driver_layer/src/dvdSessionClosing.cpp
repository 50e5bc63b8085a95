/*
 * Closes DVD and BD sessions with the close track/session command. It picks a close function from
 * the medium kind and the finalize choice, then waits within a minutes budget and reports
 * progress. Kinds other than DVD-R first flush the drive cache with a timed synchronize before
 * closing. FinishDvdMinusRwFormat reads the disc information and skips the close when the last
 * session is already complete.
 */
#include "drive_commands/driver_layer/dvdSessionClosing.h"

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr int32_t kCloseSession = 2;
constexpr int32_t kFinalizeDvdPlusR = 5;
constexpr int32_t kFinalizeBd = 6;
constexpr int32_t kDvdMinusRCloseMinutes = 20;
constexpr int32_t kFinalizeMinutes = 30;
constexpr int32_t kFlushSeconds = 1800;
constexpr int32_t kSessionComplete = 3;

}  // namespace

bool FlushMediumCache(MediumContext* medium) {
    // Opcode 35h is SYNCHRONIZE CACHE; the rest of the 10-byte CDB stays zero and no data is
    // transferred.
    const uint8_t cdb[10] = {0x35};
    return SendCommand(medium->drive, cdb, 10, 0, kNoData);
}

int32_t SessionCloseFunction(SessionClose kind, bool finalize) {
    // DVD-R always gets function 2, even when finalizing; finalizing BD gets 6 and every other
    // finalizing kind gets 5.
    if (!finalize || kind == SessionClose::DvdMinusR)
        return kCloseSession;
    return kind == SessionClose::Bd ? kFinalizeBd : kFinalizeDvdPlusR;
}

bool CloseDiscSession(MediumContext* medium, SessionClose kind, bool finalize, ProgressFunction progress,
                      void* argument) {
    DriveContext* context = medium->drive;
    const int32_t function = SessionCloseFunction(kind, finalize);
    if (kind == SessionClose::DvdMinusR)
        return CloseTrackAndWait(context, function, 0, kDvdMinusRCloseMinutes, progress, argument);
    // The cache flush comes first, and no close is sent if it fails.
    return SyncCacheTimed(medium, kFlushSeconds) &&
           CloseTrackAndWait(context, function, 0, kFinalizeMinutes, progress, argument);
}

bool FinishDvdMinusRwFormat(MediumContext* medium, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    DiscInfoBlock info;
    if (!MMCReadDiscInfo(context, info, false, true))
        return false;
    // Bits 2-3 of byte 2 hold the last session's state; a value of 3 returns success without
    // sending a close.
    if (((info[2] >> 2) & 0x03) == kSessionComplete)
        return true;
    return CloseTrackAndWait(context, kCloseSession, 0, kDvdMinusRCloseMinutes, progress, argument);
}

}  // namespace drive_commands
