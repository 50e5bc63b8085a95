/*
 * Runs SCSI commands through the recorder, optionally overriding one opcode's timeout for a single
 * call, and reports failures and unit-attention sense. Command timeouts are kept per opcode in the
 * recorder and mirrored to the reader when one exists. They are set from the group 1 minimum of
 * mode page 1Dh when the drive gives one, or from fixed defaults otherwise. The wait helpers poll
 * a pending command, an immediate operation, the disc information state, or disc information
 * readability, each against its own time limit. INQUIRY fills a 44-byte record.
 */
#include "drive_commands/driver_layer/commandExecution.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcFeatures.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands {
namespace {

constexpr uint8_t kGetConfiguration = 0x46;
constexpr uint8_t kModeSense10 = 0x5A;
constexpr uint8_t kModeSelect10 = 0x55;
constexpr uint8_t kTestUnitReady = 0x00;
constexpr int32_t kDefaultTimeout = 240;
constexpr int32_t kModeCommandTimeout = 5;

void reportOsError(DriveContext* context) {
    const uint32_t error = context->recorder->GetOSError();
    if (error == 0)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "OSError:%d.\n", static_cast<int>(error));
    PlainMessage(context, text);
}

bool readDiscInformation(DriveContext* context, bool report) {
    // READ DISC INFORMATION with an allocation length of 34 bytes in byte 8.
    const uint8_t cdb[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0};
    return ExecuteCommand(context, 10, cdb, 34, 0, 0, report);
}

int64_t elapsedMs(int64_t startMs) {
    return DriveClock().nowMs() - startMs;
}

// The group 1 minimum time-out of mode page 1Dh, 0 when the drive has none.
int32_t groupOneMinimumTimeout(DriveContext* context) {
    Reply feature;
    if (!GetFeature(context, 0x0105, feature, 12))
        return 0;
    Reply modeData;
    size_t offset = 0;
    size_t length = 0;
    if (!MMCModeSense10(context, 0x1D, 10, -1, modeData) || !FindModePage(context, modeData, 0x1D, offset, length))
        return 0;
    // The page is copied into a zeroed 10-byte buffer. A short page therefore reads as 0 in the
    // missing bytes instead of running past its end.
    uint8_t page[10] = {};
    std::memcpy(page, modeData.data() + offset, std::min<size_t>(length, sizeof page));
    return static_cast<int32_t>(ReadBigEndian16(page + 6));
}

}  // namespace

bool ExecuteCommand(DriveContext* context, int32_t cdbLength, const uint8_t* cdb, uint32_t dataLength,
                    int32_t direction, int32_t timeoutSeconds, bool report) {
    ScsiDevice& recorder = *context->recorder;
    const uint8_t opcode = cdb[0];
    const bool overridden = timeoutSeconds > 0;
    // A timeout of 0 or less keeps the current value. A previous value of -1 means nothing is
    // restored afterwards.
    const int32_t previous = overridden ? recorder.SetCommandTimeout(opcode, timeoutSeconds) : -1;
    const int16_t status = recorder.ExecCommand(cdbLength, cdb, dataLength, direction);
    if (overridden && previous != -1)
        recorder.SetCommandTimeout(opcode, previous);
    if (status != 0) {
        if (report) {
            ReportHexDump(context, cdb, cdbLength, cdbLength);
            reportOsError(context);
        }
        return false;
    }
    // A command that succeeded with sense key 6 still returns true; it is only reported.
    if (report) {
        SenseInfo sense;
        GetLastSense(context, &sense);
        if (sense.key == 6) {
            ReportHexDump(context, cdb, cdbLength, cdbLength);
            ReportScsiError(context);
        }
    }
    return true;
}

int32_t GetDriveCommandTimeout(DriveContext* context, uint8_t opcode) {
    return context->recorder->GetCommandTimeout(opcode);
}

int32_t SetDriveCommandTimeout(DriveContext* context, uint8_t opcode, int32_t seconds) {
    const int32_t previous = context->recorder->SetCommandTimeout(opcode, seconds);
    // When a reader exists, its previous timeout is the one returned.
    return context->reader ? context->reader->SetCommandTimeout(opcode, seconds) : previous;
}

void SetTimeoutsFromDrive(DriveContext* context) {
    const int32_t minimum = groupOneMinimumTimeout(context);
    // Example: a page value of 10 sets only the three mode and configuration opcodes to 10
    // seconds. A value of 0 or 20 takes the default path, which sets every opcode to 240 seconds
    // and those three to 5.
    if (minimum >= 1 && minimum <= 14) {
        for (uint8_t opcode : {kGetConfiguration, kModeSense10, kModeSelect10})
            SetDriveCommandTimeout(context, opcode, minimum);
    } else {
        context->recorder->SetAllTimeouts(kDefaultTimeout);
        for (uint8_t opcode : {kGetConfiguration, kModeSense10, kModeSelect10})
            SetDriveCommandTimeout(context, opcode, kModeCommandTimeout);
    }
    if (!context->reader)
        return;
    // Copies the recorder's timeouts for opcodes 0 to 254 to the reader.
    for (int32_t opcode = 0; opcode < 255; ++opcode) {
        const auto code = static_cast<uint8_t>(opcode);
        context->reader->SetCommandTimeout(code, context->recorder->GetCommandTimeout(code));
    }
}

bool DriveReturnedSense(DriveContext* context) {
    ScsiDevice& recorder = *context->recorder;
    if (recorder.GetOSError() != 0 || recorder.GetSenseLength() == 0 || !recorder.GetSenseData())
        return false;
    const uint8_t responseCode = recorder.GetSenseData()[0] & 0x7F;
    // Accepts only the response codes 70h to 73h, the fixed and descriptor sense formats.
    return responseCode >= 0x70 && responseCode <= 0x73;
}

bool CheckDriveReady(DriveContext* context) {
    if (context->recorder->IsReady())
        return true;
    ReportScsiError(context);
    return false;
}

bool WaitReadyStopOnNoMedium(DriveContext* context, int32_t limitMs, int32_t polls, ProgressFunction progress,
                             void* argument, WaitStatus* status) {
    SenseCondition noMedium{-1, 0x3A, -1, 0};
    const auto waitReady = context->descriptor ? context->descriptor->operations.WaitReady : nullptr;
    // Returns false when there is no descriptor or it has no WaitReady operation. Otherwise it
    // passes one condition with ASC 3Ah.
    return waitReady && waitReady(context, limitMs, polls, progress, argument, status, &noMedium, 1);
}

// Returns 2 when the command completes and 1 on timeout or an unmatched failure. It returns 0 when
// the failing sense equals an ignored entry in key, ASC and ASCQ.
int32_t WaitCommandDone(DriveContext* context, int64_t startSeconds, int32_t limitSeconds,
                        const SenseCondition* ignored, int32_t ignoredCount) {
    for (;;) {
        const int32_t state = context->recorder->PollCommand();
        if (state == 0)
            return 2;
        if (state == 1) {
            const double seconds = static_cast<double>(DriveClock().nowMs()) / 1000.0 - static_cast<double>(startSeconds);
            // startSeconds is on the same clock, in seconds. Example: a start of 100 and a reading
            // of 130600 ms give 30.6, which rounds to 31 and exceeds a 30-second limit.
            if (static_cast<int64_t>(seconds + 0.5) > limitSeconds)
                return 1;
            DriveClock().sleepMs(2);
            continue;
        }
        if (state != -1)
            return 1;
        SenseInfo sense;
        GetLastSense(context, &sense);
        for (int32_t i = 0; ignored && i < ignoredCount; ++i) {
            if (ignored[i].key == sense.key && ignored[i].asc == sense.asc && ignored[i].ascq == sense.ascq) {
                DriveClock().sleepMs(2);
                return 0;
            }
        }
        ReportScsiError(context);
        reportOsError(context);
        return 1;
    }
}

int32_t WaitImmediateOperation(DriveContext* context, int32_t limitMs, ProgressFunction progress, void* argument,
                               SenseInfo* senseOut) {
    const int32_t previousTimeout = GetDriveCommandTimeout(context, kTestUnitReady);
    // TEST UNIT READY gets a 6-second timeout while waiting. The previous value is restored at the
    // end when it was 0 or more.
    SetDriveCommandTimeout(context, kTestUnitReady, 6);
    const int64_t start = DriveClock().nowMs();
    int32_t result = 0;
    SenseInfo sense;
    for (;;) {
        // Ready requires both TEST UNIT READY and a successful disc information read.
        if (context->recorder->TestUnitReady() == 0 && readDiscInformation(context, true)) {
            result = 0;
            break;
        }
        GetLastSense(context, &sense);
        // Any sense key other than 0, 2 or 6, or ASC 3Ah, ends the wait as a drive error.
        if ((sense.key != 0 && sense.key != 2 && sense.key != 6) || sense.asc == 0x3A) {
            result = kMessageDriveError;
            break;
        }
        if (progress) {
            int32_t done = sense.progress;
            // When the last sense carried no progress, REQUEST SENSE fetches 18 bytes. Its
            // progress is used only for the fixed formats 70h and 71h, and otherwise -1 is
            // reported.
            if (done < 0) {
                const uint8_t cdb[6] = {0x03, 0, 0, 0, 18, 0};
                done = -1;
                if (ExecuteCommand(context, 6, cdb, 18, 0, 0, false)) {
                    uint8_t fresh[kSenseBufferSize] = {};
                    std::memcpy(fresh, context->recorder->GetDataBuffer(), 18);
                    const DecodedSense decoded = DecodeSense(fresh);
                    if ((fresh[0] & 0x7F) == 0x70 || (fresh[0] & 0x7F) == 0x71)
                        done = decoded.progress;
                }
            }
            // Progress is out of 65536. Example: 32768 gives 50%.
            progress(argument, done / 65536.0 * 100.0);
        }
        // Sleeps only until one second after the start.
        if (elapsedMs(start) < 1000)
            DriveClock().sleepMs(1000 - elapsedMs(start));
        if (elapsedMs(start) > limitMs) {
            result = kMessageNotEnoughTime;
            break;
        }
    }
    if (previousTimeout >= 0)
        SetDriveCommandTimeout(context, kTestUnitReady, previousTimeout);
    if (senseOut)
        *senseOut = result == kMessageDriveError ? sense : SenseInfo{0, 0, 0, 0};
    return result;
}

bool WaitDiscInfoState(DriveContext* context, int32_t limitMs) {
    const int64_t start = DriveClock().nowMs();
    while (elapsedMs(start) < limitMs) {
        if (!readDiscInformation(context, false)) {
            ReportScsiError(context);
            DriveClock().sleepMs(1000);
            continue;
        }
        // Reads the two-bit field in bits 2 to 3 of byte 2. Value 1 keeps waiting, 2 gives false,
        // and 0 or 3 give true.
        const int32_t state = (context->recorder->GetDataBuffer()[2] >> 2) & 0x03;
        if (state == 1) {
            DriveClock().sleepMs(1000);
            continue;
        }
        return state != 2;
    }
    return false;
}

bool WaitDiscInfoReadable(DriveContext* context, int32_t spreadMs) {
    int64_t firstFailure = -1;
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
        if (readDiscInformation(context, true))
            return true;
        if (firstFailure < 0)
            firstFailure = DriveClock().nowMs();
        ReportScsiError(context);
        // Example: with a spread of 4000, failed attempts 0 to 3 wait until 0, 1000, 2000 and 3000
        // ms after the first failure.
        const int64_t until = int64_t{attempt} * spreadMs / 4;
        if (elapsedMs(firstFailure) < until)
            DriveClock().sleepMs(until - elapsedMs(firstFailure));
    }
    return false;
}

bool InquiryDrive(DriveContext* context, uint8_t* record) {
    const uint8_t cdb[6] = {0x12, 0, 0, 0, 44, 0};
    if (!ExecuteCommand(context, 6, cdb, 44, 0, 0, true)) {
        ReportScsiError(context);
        return false;
    }
    // record must hold at least 44 bytes.
    std::memcpy(record, context->recorder->GetDataBuffer(), 44);
    return true;
}

}  // namespace drive_commands
