#pragma once
// Every command of the drive layer goes through ExecuteCommand on the
// recorder of the DriveContext, with an optional time-out for the one call;
// around it the per-opcode time-outs, the readiness check and the waits for
// commands sent with the Immed bit or without waiting. Every pause and limit
// runs on the drive clock.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

struct DriveContext;
struct SenseCondition;
struct SenseInfo;

// Directions: 0 data from the drive, 1 data to the drive, 2 none. A time-out
// above 0 replaces the opcode's for this call only. With report set, a
// failure sends the CDB dump and the OS error, and a success with UNIT
// ATTENTION the CDB dump and the SCSI error text.
bool ExecuteCommand(DriveContext* context, int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength,
                    int32_t direction, int32_t timeoutSeconds, bool report);

int32_t GetDriveCommandTimeout(DriveContext* context, uint8_t opcode);
// On the recorder, then on the reader; answers the reader's previous value.
int32_t SetDriveCommandTimeout(DriveContext* context, uint8_t opcode, int32_t seconds);
// From mode page 1Dh when the drive has the time-out feature, else the
// default table; copied to the reader.
void SetTimeoutsFromDrive(DriveContext* context);

bool CheckDriveReady(DriveContext* context);
// Whether the last command's failure came with valid sense data (fixed or
// descriptor format) from the drive, not from a transport error.
bool DriveReturnedSense(DriveContext* context);
// c4 WaitReady that also ends, with false, when no medium is present.
bool WaitReadyStopOnNoMedium(DriveContext* context, int32_t limitMs, int32_t polls, ProgressFunction progress,
                             void* argument, WaitStatus* status);
// After a write sent without waiting: 2 finished, 0 ended with a listed
// sense condition, 1 failed or out of time.
int32_t WaitCommandDone(DriveContext* context, int64_t startSeconds, int32_t limitSeconds,
                        const SenseCondition* ignored, int32_t ignoredCount);
// After a command with the Immed bit: 0 done, -94 drive error, -108 out of
// time. The decoded sense goes to sense for -94, zeros otherwise.
int32_t WaitImmediateOperation(DriveContext* context, int32_t limitMs, ProgressFunction progress, void* argument,
                               SenseInfo* sense);
// While the last session is being closed; false at the limit or for a
// damaged session.
bool WaitDiscInfoState(DriveContext* context, int32_t limitMs);
// Up to four READ DISC INFORMATION tries spread over spreadMs.
bool WaitDiscInfoReadable(DriveContext* context, int32_t spreadMs);
// 44 bytes of INQUIRY data.
bool InquiryDrive(DriveContext* context, uint8_t* record);

}  // namespace drive_commands
