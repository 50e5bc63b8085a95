// Commands that start a long operation on the drive (closing, flushing the
// cache, blanking, formatting) and the waits until it has ended.

#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr uint8_t kSynchronizeCache = 0x35;
// The timeout for a FORMAT UNIT sent without Immed: 1800 s, half an hour.
constexpr int32_t kFormatTimeoutSeconds = 1800;

bool closeTrackSession(DriveContext* context, bool immediate, int32_t function, int32_t number,
                       int32_t timeoutSeconds) {
    // CLOSE TRACK/SESSION puts Immed in bit 0 of byte 1, the close function in the low three bits
    // of byte 2 and the number in bytes 4 and 5, so only the number's low 16 bits go out.
    uint8_t cdb[10] = {0x5B, static_cast<uint8_t>(immediate ? 0x01 : 0x00),
                       static_cast<uint8_t>(function & 0x07)};
    WriteBigEndian16(cdb + 4, static_cast<uint32_t>(number));
    return ExecuteCommand(context, 10, cdb, 0, kNoData, timeoutSeconds, true);
}

bool synchronizeCache(DriveContext* context, bool immediate) {
    // SYNCHRONIZE CACHE takes Immed as 0x02 in byte 1.
    const uint8_t cdb[10] = {kSynchronizeCache, static_cast<uint8_t>(immediate ? 0x02 : 0x00)};
    return ExecuteCommand(context, 10, cdb, 0, kNoData, 0, true);
}

// A command sent with Immed counts as started when it succeeded or the
// drive refused it with one of the sense keys (a transport failure never
// does); the wait for its end must then answer 0.
bool waitStarted(DriveContext* context, bool sent, int32_t key1, int32_t key2, int32_t minutes,
                 ProgressFunction progress, void* argument) {
    const int32_t key = GetSenseKey(context);
    // The sense key matters only when the send failed. BLANK passes keys 2 and 0, so a BLANK
    // refused with sense key 2 or 0 still goes on to the wait.
    if (!sent && (!DriveReturnedSense(context) || (key != key1 && key != key2))) {
        ReportScsiError(context);
        return false;
    }
    // The limit is the minutes converted to milliseconds; 10 minutes give 600000.
    if (WaitImmediateOperation(context, minutes * 60000, progress, argument, nullptr) == 0)
        return true;
    ReportScsiError(context);
    return false;
}

bool waitReady(DriveContext* context, int32_t limitMs, int32_t polls) {
    // A context without a descriptor, or without a WaitReady entry, counts as not ready.
    const auto wait = context->descriptor ? context->descriptor->operations.WaitReady : nullptr;
    return wait && wait(context, limitMs, polls, nullptr, nullptr, nullptr, nullptr, 0);
}

bool waitReadyAndReadable(DriveContext* context, int32_t seconds, ProgressFunction progress, void* argument) {
    // Both waits must succeed; if either fails, the SCSI error text is sent.
    if (WaitReadyStopOnNoMedium(context, seconds * 1000, 50, progress, argument, nullptr) &&
        WaitDiscInfoReadable(context, 4))
        return true;
    ReportScsiError(context);
    return false;
}

// The 12-byte FORMAT UNIT parameter list in the transfer buffer: FOV (and
// Immed), descriptor length 8 and the descriptor unchanged.
void putFormatParameters(DriveContext* context, const uint8_t* descriptor, bool immediate) {
    // Fills the shared transfer buffer, so it must run right before the command that sends those
    // 12 bytes.
    uint8_t* list = TransferData(context);
    std::memset(list, 0, 12);
    list[1] = immediate ? 0x82 : 0x80;
    list[3] = 8;
    std::memcpy(list + 4, descriptor, 8);
}

}  // namespace

// Sent without Immed, so success means the close itself has ended.
bool MMCCloseTrackSession(DriveContext* context, int32_t function, int32_t number, int32_t timeoutSeconds) {
    if (closeTrackSession(context, false, function, number, timeoutSeconds))
        return true;
    ReportScsiError(context);
    return false;
}

bool MMCCloseTrackSessionImmediate(DriveContext* context, int32_t function, int32_t number) {
    if (closeTrackSession(context, true, function, number, 0))
        return true;
    ReportScsiError(context);
    return false;
}

bool CloseTrackAndWait(DriveContext* context, int32_t function, int32_t number, int32_t minutes,
                       ProgressFunction progress, void* argument) {
    const bool sent = closeTrackSession(context, true, function, number, 0);
    // Sent with Immed, so waitStarted awaits the end; only sense key 2 excuses a failed send.
    return waitStarted(context, sent, 2, 2, minutes, progress, argument);
}

bool CloseSessionAndWait(DriveContext* context) {
    // Closes the session (function 2) without Immed, then waits until the drive is ready and the
    // disc information is readable. Any failing step sends the error text.
    if (closeTrackSession(context, false, 2, 0, 0) && waitReady(context, 4, 4) && WaitDiscInfoReadable(context, 4))
        return true;
    ReportScsiError(context);
    return false;
}

// Same pattern as CloseTrackAndWait: a failed send is excused only by sense key 2.
bool SyncCacheAndWait(DriveContext* context, int32_t minutes, ProgressFunction progress, void* argument) {
    return waitStarted(context, synchronizeCache(context, true), 2, 2, minutes, progress, argument);
}

bool SyncCacheTimed(MediumContext* medium, int32_t seconds) {
    DriveContext* context = medium->drive;
    // The per-opcode timeout is raised to the caller's seconds for this one non-immediate send. It
    // is restored before the result is checked, so a failed send also leaves the previous timeout
    // in place.
    const int32_t previous = GetDriveCommandTimeout(context, kSynchronizeCache);
    SetDriveCommandTimeout(context, kSynchronizeCache, seconds);
    const bool sent = synchronizeCache(context, false);
    SetDriveCommandTimeout(context, kSynchronizeCache, previous);
    if (!sent) {
        ReportScsiError(context);
        return false;
    }
    // The same seconds also bound the wait that follows.
    return waitReadyAndReadable(context, seconds, nullptr, nullptr);
}

bool SyncCacheImmediateWaitReady(MediumContext* medium, int32_t seconds, ProgressFunction progress,
                                 void* argument) {
    DriveContext* context = medium->drive;
    if (!synchronizeCache(context, true)) {
        ReportScsiError(context);
        return false;
    }
    return waitReadyAndReadable(context, seconds, progress, argument);
}

bool MMCBlank(DriveContext* context, int32_t blankingType, int32_t minutes, ProgressFunction progress,
              void* argument) {
    // BLANK puts the blanking type in the low three bits of byte 1, with 0x10 set as the Immed
    // bit.
    const uint8_t cdb[12] = {0xA1, static_cast<uint8_t>((blankingType & 0x07) | 0x10)};
    const bool sent = ExecuteCommand(context, 12, cdb, 0, kNoData, 0, true);
    return waitStarted(context, sent, 2, 0, minutes, progress, argument);
}

bool MMCFormatUnit(DriveContext* context, const uint8_t* descriptor, int32_t formatCode, bool immediate) {
    putFormatParameters(context, descriptor, immediate);
    // FORMAT UNIT sets 0x10 to mark that a parameter list is sent, together with the low four bits
    // of formatCode.
    const uint8_t cdb[6] = {0x04, static_cast<uint8_t>(0x10 | (formatCode & 0x0F))};
    return SendCommand(context, cdb, 6, 12, kDataOut, immediate ? 0 : kFormatTimeoutSeconds);
}

bool FormatAndWait(DriveContext* context, const uint8_t* descriptor, int32_t minutes, ProgressFunction progress,
                   void* argument) {
    putFormatParameters(context, descriptor, true);
    // Format code 1 with the parameter-list bit; this path always sends with Immed.
    const uint8_t cdb[6] = {0x04, 0x11};
    const bool sent = ExecuteCommand(context, 6, cdb, 12, kDataOut, 0, true);
    return waitStarted(context, sent, 2, 2, minutes, progress, argument);
}

}  // namespace drive_commands
