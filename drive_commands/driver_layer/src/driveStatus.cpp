/*
 * Tray, readiness and small query commands for a drive context. Eject, load and lock go through
 * the recorder and report start, success or failure with fixed codes. LockTray keeps a counter, so
 * nested locks release medium removal only when the count reaches zero. WaitReady polls TEST UNIT
 * READY under a raised command timeout, uses the sense data to fill state and progress, and
 * restores the timeout afterwards. The mode page, mechanism status and buffer capacity functions
 * each send one command and copy from the context's transfer buffer.
 */
#include "drive_commands/driver_layer/driveStatus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "drive_commands/driver_layer/CModePage_Impl.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "mmcReplies.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"

namespace drive_commands {
namespace {

constexpr uint8_t kTestUnitReady = 0x00;
// Seconds set as the TEST UNIT READY timeout while WaitReady runs.
constexpr int32_t kReadyTimeoutSeconds = 80;
// The allocation length asked of MECHANISM STATUS, and the most bytes ever copied out.
constexpr uint32_t kMechanismStatusLength = 7168;

constexpr int32_t kOperationGeneral = 1;
constexpr int32_t kOperationOpenTray = 3;
constexpr int32_t kOperationCloseTray = 4;
constexpr int32_t kOperationLockTray = 5;
constexpr int32_t kPhaseSucceeded = 0;
constexpr int32_t kPhaseFailed = 1;
constexpr int32_t kPhaseInformational = 2;
constexpr int32_t kPhaseStarted = 3;

void reportLockCount(DriveContext* context, int32_t code) {
    if (!context->sink || context->sink->isMessageSuppressed(code))
        return;
    vlmx::IProperties* properties = context->sink->createParameters();
    if (properties)
        properties->setProperty("%_COUNT%", context->lockCount, 1);
    ReportMessage(context, kOperationLockTray, kPhaseStarted, code, properties);
    if (properties)
        properties->Release();
}

// The progress of the sense data, else of a fresh REQUEST SENSE.
double currentProgress(DriveContext* context, const uint8_t* sense) {
    // Falls back to an 18-byte REQUEST SENSE (opcode 0x03); it answers -1 when neither source
    // holds a valid progress field.
    const double progress = SenseProgress(sense);
    if (progress >= 0)
        return progress;
    const uint8_t cdb[6] = {0x03, 0, 0, 0, 18, 0};
    if (!ExecuteCommand(context, 6, cdb, 18, kDataIn, 0, true) || ReceivedBytes(context) < 18)
        return -1;
    return SenseProgress(TransferData(context));
}

// True when a condition of the list ends the wait.
bool conditionMet(const SenseCondition* conditions, int32_t count, int32_t key, int32_t asc, int32_t ascq) {
    // An entry matches when its asc and ascq equal the sense or are -1. A match ends the wait when
    // the sense key is non-zero or the entry's key is -1, and the entry's key is then set to 1.
    // Otherwise the key is set to 0 and the search goes on, so the list itself records the
    // outcome.
    auto* list = const_cast<SenseCondition*>(conditions);
    for (int32_t i = 0; list && i < count; ++i) {
        SenseCondition& entry = list[i];
        if ((entry.asc != -1 && entry.asc != asc) || (entry.ascq != -1 && entry.ascq != ascq))
            continue;
        if (key != 0 || entry.key == -1) {
            entry.key = 1;
            return true;
        }
        entry.key = 0;
    }
    return false;
}

}  // namespace

bool EjectDisc(DriveContext* context) {
    ReportMessage(context, kOperationOpenTray, kPhaseStarted, 9, nullptr);
    char text[64];
    // Reports the write and try counts as plain text before ejecting.
    std::snprintf(text, sizeof text, "Writes %d/Tries %d\n", context->writeCount, context->tryCount);
    PlainMessage(context, text);
    if (context->recorder->Eject() != 0) {
        ReportMessage(context, kOperationOpenTray, kPhaseFailed, -2, nullptr);
        return false;
    }
    ReportMessage(context, kOperationOpenTray, kPhaseSucceeded, 10, nullptr);
    return true;
}

bool LoadDisc(DriveContext* context) {
    ReportMessage(context, kOperationCloseTray, kPhaseStarted, 11, nullptr);
    if (context->recorder->Load() != 0) {
        ReportMessage(context, kOperationCloseTray, kPhaseFailed, -3, nullptr);
        return false;
    }
    ReportMessage(context, kOperationCloseTray, kPhaseSucceeded, 12, nullptr);
    return true;
}

bool LockTray(DriveContext* context, bool lock) {
    if (lock) {
        // Locking counts up and unlocking counts down, never below 0. AllowMediumRemoval gets 1
        // only at zero, so two locks and one unlock keep the tray locked.
        ++context->lockCount;
        reportLockCount(context, 13);
    } else {
        context->lockCount = std::max(context->lockCount - 1, 0);
        reportLockCount(context, 14);
    }
    const bool done = context->recorder->AllowMediumRemoval(context->lockCount == 0 ? 1 : 0);
    if (!done) {
        ReportMessage(context, kOperationLockTray, kPhaseFailed, lock ? -4 : -5, nullptr);
        return false;
    }
    ReportMessage(context, kOperationLockTray, kPhaseSucceeded, lock ? 15 : 16, nullptr);
    return true;
}

double SenseProgress(const uint8_t* sense) {
    const uint8_t response = sense[0] & 0x7F;
    // Progress is valid only for fixed-format sense (0x70 or 0x71) with bit 0x80 of byte 15 set.
    // It is bytes 16 and 17 read big-endian, from 0 to 65535 of the whole.
    if ((response != 0x70 && response != 0x71) || !(sense[15] & 0x80))
        return -1;
    return ReadBigEndian16(sense + 16);
}

bool WaitReady(DriveContext* context, int32_t limitMs, int32_t polls, ProgressFunction progress, void* argument,
               WaitStatus* status, const SenseCondition* conditions, int32_t conditionCount) {
    // step is the time in milliseconds between polls; for example, 60000 ms over 30 polls gives
    // 2000. Below 1000, or with no polls, the loop tries only once.
    const float step = polls > 0 ? static_cast<float>(static_cast<uint32_t>(limitMs)) / static_cast<float>(polls) : 0;
    if (status)
        status->progress = -1;
    const int32_t saved = GetDriveCommandTimeout(context, kTestUnitReady);
    SetDriveCommandTimeout(context, kTestUnitReady, kReadyTimeoutSeconds);
    const int64_t start = DriveClock().nowMs();
    bool ready = false;
    for (int32_t poll = 0;;) {
        if (context->recorder->TestUnitReady() == 0) {
            ready = true;
            break;
        }
        uint8_t sense[32];
        // Sense is read in fixed format: the key is the low nibble of byte 2, ASC is byte 12 and
        // ASCQ is byte 13.
        std::memcpy(sense, GetDriveSenseData(context), sizeof sense);
        const int32_t key = sense[2] & 0x0F;
        const int32_t asc = sense[12];
        const int32_t ascq = sense[13];
        if (status) {
            // State 2 covers NOT READY with ASC 0x04 and any pair classified as becoming ready,
            // and carries no message. State 1 carries the classified code, and state 0 is set once
            // the drive is ready.
            status->state = key == 2 && asc == 0x04 ? 2 : 1;
            status->message = 0;
            if (status->state == 1) {
                status->message = ClassifySense(SenseInfo{key, asc, ascq, -1});
                if (status->message == kMessageBecomingReady)
                    status->state = 2;
            }
            if (status->state == 2)
                status->message = 0;
        }
        if (progress || status) {
            // Progress is a fraction of 65536; for example, 32768 gives 50 percent. Without a
            // progress value the percent is slightly below zero.
            const double percent = currentProgress(context, sense) / 65536.0 * 100.0;
            if (progress)
                progress(argument, percent);
            if (status)
                status->progress = percent;
        }
        if (step < 1000)
            break;
        // Sleeps until poll times step after the start, counting the time already spent. Because
        // poll 0 is due at 0, the second TEST UNIT READY follows the first at once.
        const int64_t due = static_cast<int64_t>(static_cast<float>(poll) * step);
        const int64_t slept = DriveClock().nowMs() - start;
        if (due > slept)
            DriveClock().sleepMs(due - slept);
        if (++poll >= polls || conditionMet(conditions, conditionCount, key, asc, ascq))
            break;
    }
    if (ready && status) {
        status->state = 0;
        status->message = 0;
    }
    // A negative saved timeout is not restored, so the 80 seconds stay in place.
    if (saved >= 0)
        SetDriveCommandTimeout(context, kTestUnitReady, saved);
    return ready;
}

vlmx::IModePage* GetModePage(DriveContext* context, int32_t page, int32_t length, int32_t subpage) {
    Reply bytes;
    if (!ReadModePage(context, static_cast<uint8_t>(page), length, subpage, bytes)) {
        ReportMessage(context, kOperationGeneral, kPhaseInformational, -51, nullptr);
        return nullptr;
    }
    // A failed allocation answers null without a message; a failed read reports -51.
    auto* object = new (std::nothrow) CModePage_Impl(static_cast<int32_t>(bytes.size()), page, subpage);
    if (object)
        std::memcpy(object->getBytes(), bytes.data(), bytes.size());
    return object;
}

bool SetModePage(DriveContext* context, vlmx::IModePage* page) {
    // A page shorter than 2 bytes is refused without sending anything.
    if (!page || page->getLength() < 2)
        return false;
    return SelectModePage(context, page->getBytes(), static_cast<size_t>(page->getLength()), 0);
}

bool GetMechanismStatus(DriveContext* context, uint8_t* destination, int32_t length) {
    uint8_t cdb[12] = {0xBD};
    // Always asks for the full 7168 bytes and clears bytes 7 and 8 of the reply. The caller gets
    // its length (capped at 7168 and 0 when negative), zero-filled past what arrived.
    WriteBigEndian16(cdb + 8, kMechanismStatusLength);
    if (!SendCommand(context, cdb, 12, kMechanismStatusLength, kDataIn))
        return false;
    uint8_t* data = TransferData(context);
    data[7] = 0;
    data[8] = 0;
    const uint32_t copied = std::min<uint32_t>(kMechanismStatusLength, static_cast<uint32_t>(std::max(length, 0)));
    std::memset(destination, 0, copied);
    std::memcpy(destination, data, std::min(copied, ReceivedBytes(context)));
    return true;
}

bool GetBufferCapacity(DriveContext* context, int32_t* bufferLength, int32_t* freeLength) {
    const uint8_t cdb[10] = {0x5C, 0, 0, 0, 0, 0, 0, 0, 12, 0};
    // Needs all 12 bytes of READ BUFFER CAPACITY; the buffer length and free length are read
    // big-endian at offsets 4 and 8, and a null output pointer is skipped.
    if (!SendCommand(context, cdb, 10, 12, kDataIn) || !Arrived(context, 12, "READ BUFFER CAPACITY"))
        return false;
    if (bufferLength)
        *bufferLength = ReadBigEndian32(TransferData(context) + 4);
    if (freeLength)
        *freeLength = ReadBigEndian32(TransferData(context) + 8);
    return true;
}

}  // namespace drive_commands
