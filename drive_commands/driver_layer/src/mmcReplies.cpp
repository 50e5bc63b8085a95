/*
 * Shared steps of the MMC command wrappers. SendCommand and FitsAllocation send the SCSI error
 * text on failure, so a caller can simply return false. TakeReply and Arrived measure the reply
 * against what was wanted, and name the command in a plain message when it came up short. The
 * arrived count is the recorder's transfer length minus its residual, so these helpers read
 * whatever transfer the recorder did last.
 */
#include "mmcReplies.h"

#include <algorithm>
#include <cstdio>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiDevice.h"

namespace drive_commands {
namespace {

void reportShortReply(DriveContext* context, const char* command, uint32_t wanted, uint32_t received) {
    char text[96];
    // The 96-byte buffer cuts the line short if the command name is long.
    std::snprintf(text, sizeof text, "%s: %u of %u bytes arrived\n", command, received, wanted);
    PlainMessage(context, text);
}

}  // namespace

uint32_t ReceivedBytes(DriveContext* context) {
    const ScsiDevice& recorder = *context->recorder;
    const uint32_t length = recorder.GetTransferLength();
    const uint32_t residual = recorder.GetResidual();
    // A residual at or above the length gives 0 instead of wrapping around; length 20 with
    // residual 8 gives 12.
    return residual >= length ? 0 : length - residual;
}

bool FitsAllocation(DriveContext* context, uint32_t length) {
    if (length <= kMaxAllocation)
        return true;
    ReportScsiError(context);
    return false;
}

uint8_t* TransferData(DriveContext* context) {
    return context->recorder->GetDataBuffer();
}

bool SendCommand(DriveContext* context, const uint8_t* cdb, int32_t cdbLength, uint32_t dataLength,
                 int32_t direction, int32_t timeoutSeconds) {
    if (ExecuteCommand(context, cdbLength, cdb, dataLength, direction, timeoutSeconds, true))
        return true;
    ReportScsiError(context);
    return false;
}

Reply TakeReply(DriveContext* context, uint32_t wanted, const char* command) {
    const uint32_t received = ReceivedBytes(context);
    if (received < wanted)
        reportShortReply(context, command, wanted, received);
    const uint8_t* data = TransferData(context);
    return Reply(data, data + std::min(wanted, received));
}

bool Arrived(DriveContext* context, uint32_t length, const char* command) {
    const uint32_t received = ReceivedBytes(context);
    if (received >= length)
        return true;
    reportShortReply(context, command, length, received);
    return false;
}

}  // namespace drive_commands
