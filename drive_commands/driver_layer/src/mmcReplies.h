#pragma once
// What every MMC wrapper does around its command: send it with the report
// set, send the SCSI error text when it fails, and take no more of the reply
// than the drive sent.

#include <cstdint>

#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/mmcCommands.h"

namespace drive_commands {

struct DriveContext;

inline constexpr uint32_t kMaxAllocation = 0xFFFF;

uint8_t* TransferData(DriveContext* context);
// ExecuteCommand with the report set; a failure sends the SCSI error text.
bool SendCommand(DriveContext* context, const uint8_t* cdb, int32_t cdbLength, uint32_t dataLength,
                 int32_t direction, int32_t timeoutSeconds = 0);
// min(wanted, the bytes that arrived) of the transfer buffer. When fewer
// arrived than wanted, the shortening is reported as a plain message naming
// the command.
Reply TakeReply(DriveContext* context, uint32_t wanted, const char* command);
// True when at least length bytes arrived; otherwise the shortage is
// reported.
bool Arrived(DriveContext* context, uint32_t length, const char* command);

}  // namespace drive_commands
