/*
 * Sends block writes to the drive and repeats them until they complete or a time budget runs out.
 * WriteBlocksLoop first drops any blocks still counted in context->skipBlocks, then lets
 * ExpandToRawSectors change the block size. It then issues WRITE(10), WRITE AND VERIFY(10) or the
 * recorder's own write, and hands each send to WaitCommandDone together with a list of sense
 * conditions. A write that fails or takes longer than three seconds is logged with its block range
 * and elapsed time. The three public write functions differ only in the command they pick.
 * BlankAndWait sends BLANK and waits for readiness while holding the drive lock.
 */
#include "drive_commands/driver_layer/writeLoop.h"

#include <cstdio>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/deviceInformation.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/sectorEncoding.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"

namespace drive_commands {

// Triples of sense key, ASC and ASCQ, with a zero fourth field, that every public write function
// here passes to WaitCommandDone as its retries list.
const SenseCondition kShortWriteRetries[kShortWriteRetryCount] = {
    {2, 0x04, 0x01, 0}, {2, 0x04, 0x04, 0}, {2, 0x04, 0x05, 0}, {2, 0x04, 0x06, 0},
    {2, 0x04, 0x07, 0}, {2, 0x04, 0x08, 0}, {2, 0x04, 0x09, 0}, {5, 0x21, 0x00, 0},
    {5, 0x21, 0x02, 0}, {5, 0x24, 0x00, 0}, {6, 0x28, 0x00, 0},
};

// The short list, then MEDIUM ERROR with ASC 0Ch and ASCQ 00h to 0Dh.
const SenseCondition kLongWriteRetries[kLongWriteRetryCount] = {
    {2, 0x04, 0x01, 0}, {2, 0x04, 0x04, 0}, {2, 0x04, 0x05, 0}, {2, 0x04, 0x06, 0}, {2, 0x04, 0x07, 0},
    {2, 0x04, 0x08, 0}, {2, 0x04, 0x09, 0}, {5, 0x21, 0x00, 0}, {5, 0x21, 0x02, 0}, {5, 0x24, 0x00, 0},
    {6, 0x28, 0x00, 0}, {3, 0x0C, 0x00, 0}, {3, 0x0C, 0x01, 0}, {3, 0x0C, 0x02, 0}, {3, 0x0C, 0x03, 0},
    {3, 0x0C, 0x04, 0}, {3, 0x0C, 0x05, 0}, {3, 0x0C, 0x06, 0}, {3, 0x0C, 0x07, 0}, {3, 0x0C, 0x08, 0},
    {3, 0x0C, 0x09, 0}, {3, 0x0C, 0x0A, 0}, {3, 0x0C, 0x0B, 0}, {3, 0x0C, 0x0C, 0}, {3, 0x0C, 0x0D, 0},
};

namespace {

// The loop repeats only while WaitCommandDone returns 0 and fewer than 360 s have passed since the
// first send; all tries share this one budget.
constexpr int32_t kRetryLimitSeconds = 360;
// Passed to WaitCommandDone for each single try.
constexpr int32_t kWaitLimitSeconds = 150;
// A successful write that takes this many seconds or fewer is not reported.
constexpr int32_t kSlowWriteSeconds = 3;
constexpr int32_t kMessageWriteTrace = 67;
constexpr int32_t kMessageWriteTook = 45;
constexpr int32_t kOperationWrite = 1;
constexpr int32_t kPhaseInformational = 2;

// The most significant byte goes first, as the CDB's logical block address field requires.
void putBigEndian32(uint8_t* field, uint32_t value) {
    field[0] = static_cast<uint8_t>(value >> 24);
    field[1] = static_cast<uint8_t>(value >> 16);
    field[2] = static_cast<uint8_t>(value >> 8);
    field[3] = static_cast<uint8_t>(value);
}

// Drops the blocks that the session's pre-gap still skips; false when none
// are left to write.
bool skipLeadingBlocks(DriveContext* context, int32_t& address, int32_t& count, int32_t blockSize) {
    // Example: with skipBlocks 5, count 16 and blockSize 2048, 5 blocks are dropped and skipBlocks
    // becomes 0. The remaining 11 blocks move to the front of the buffer, address rises by 5 and
    // count becomes 11. With count 3, skipBlocks falls to 2 and the function returns false.
    if (context->skipBlocks <= 0)
        return true;
    const int32_t dropped = count < context->skipBlocks ? count : context->skipBlocks;
    context->skipBlocks -= dropped;
    if (dropped == count)
        return false;
    uint8_t* buffer = context->GetTransferBuffer();
    // memmove is used because the source and destination overlap inside the same transfer buffer.
    std::memmove(buffer, buffer + static_cast<size_t>(dropped) * static_cast<size_t>(blockSize),
                 static_cast<size_t>(count - dropped) * static_cast<size_t>(blockSize));
    address += dropped;
    count -= dropped;
    return true;
}

bool sendWrite(DriveContext* context, WriteCommand command, int32_t address, int32_t count, int32_t blockSize,
               int32_t writeMode) {
    if (command == WriteCommand::RecorderWrite)
        return context->recorder->Write_1(address, static_cast<int16_t>(count), writeMode, blockSize) == 0;
    // Opcode 2Eh is WRITE AND VERIFY(10) and 2Ah is WRITE(10); all other CDB bytes start at zero.
    uint8_t cdb[10] = {static_cast<uint8_t>(command == WriteCommand::WriteAndVerify10 ? 0x2E : 0x2A)};
    putBigEndian32(cdb + 2, static_cast<uint32_t>(address));
    // The transfer length fills bytes 7-8, big-endian, so only the low 16 bits of count are sent.
    cdb[7] = static_cast<uint8_t>(count >> 8);
    cdb[8] = static_cast<uint8_t>(count);
    const uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(blockSize);
    return ExecuteCommand(context, 10, cdb, bytes, kDataOut, 0, false);
}

void reportSlowOrFailedWrite(DriveContext* context, int32_t address, int32_t count, int32_t seconds) {
    char range[64];
    // The range is inclusive: address 100 with count 16 prints "Write 100-115".
    std::snprintf(range, sizeof range, "Write %d-%d\n", address, address + count - 1);
    PlainMessage(context, range);
    ReportScsiError(context);
    // The range and the SCSI error are always reported. The timed message is sent only when a sink
    // exists and has not suppressed it.
    if (!context->sink || context->sink->isMessageSuppressed(kMessageWriteTook))
        return;
    vlmx::IProperties* properties = context->sink->createParameters();
    if (properties)
        properties->setProperty("%_SECONDS%", seconds, 1);
    ReportMessage(context, kOperationWrite, kPhaseInformational, kMessageWriteTook, properties);
    if (properties)
        properties->Release();
}

// Valid sense data (fixed or descriptor format) that the drive returned,
// with no transport error.
bool hasDriveSense(DriveContext* context) {
    ScsiDevice& recorder = *context->recorder;
    if (recorder.GetOSError() != 0 || recorder.GetSenseLength() == 0 || !recorder.GetSenseData())
        return false;
    // Masking 7Fh drops the VALID bit. Codes 70h-73h are the current and deferred errors in fixed
    // and descriptor formats.
    const uint8_t responseCode = recorder.GetSenseData()[0] & 0x7F;
    return responseCode >= 0x70 && responseCode <= 0x73;
}

}  // namespace

// Example mappings: 1 gives 0, 2 gives 1 and 4 gives 2. An even factor from 6 to 80 passes through
// unchanged, so 8 gives 8. Anything else, such as 3 or 82, gives 99.
int32_t WriteSpeedCode(int32_t factor) {
    if (factor == 1)
        return 0;
    if (factor == 2)
        return 1;
    if (factor == 4)
        return 2;
    if (factor >= 6 && factor <= 80 && factor % 2 == 0)
        return factor;
    return 99;
}

bool WriteBlocksLoop(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode,
                     const SenseCondition* retries, int32_t retryCount, WriteCommand command) {
    DriveContext* context = medium->drive;
    // writePrepared is cleared on every call, even one that sends nothing.
    context->writePrepared = 0;
    // When every block falls in the skipped range, the call counts as a success with nothing sent.
    if (!skipLeadingBlocks(context, address, count, blockSize))
        return true;
    const SectorExpansion expansion = ExpandToRawSectors(*context, count, blockSize);
    // If the expanded sectors do not fit, the call fails before any command is sent.
    if (!expansion.fits)
        return false;
    blockSize = expansion.blockSize;
    const int64_t startMs = DriveClock().nowMs();
    ++context->writeCount;
    int32_t status = 0;
    do {
        ++context->tryCount;
        context->recorder->SetAsyncNext();
        // A write that never left counts as failed, not as done.
        if (!sendWrite(context, command, address, count, blockSize, writeMode)) {
            status = 1;
            break;
        }
        // The start time is passed in whole seconds, taken from startMs before the first try.
        status = WaitCommandDone(context, startMs / 1000, kWaitLimitSeconds, retries, retryCount);
    } while (status == 0 && DriveClock().nowMs() - startMs < kRetryLimitSeconds * 1000);
    char trace[64];
    std::snprintf(trace, sizeof trace, "CWWrite %d blocks to %d", count, address);
    PlainMessage(context, trace, kMessageWriteTrace);
    // The elapsed time is rounded to the nearest second: 3400 ms gives 3 and stays quiet, while
    // 3600 ms gives 4 and is reported.
    const int32_t seconds = static_cast<int32_t>(static_cast<double>(DriveClock().nowMs() - startMs) / 1000.0 + 0.5);
    // Only status 2 counts as success; status 0 after the time budget or any other value returns
    // false.
    if (seconds <= kSlowWriteSeconds && status == 2)
        return true;
    reportSlowOrFailedWrite(context, address, count, seconds);
    return status == 2;
}

bool MmcWriteBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode) {
    return WriteBlocksLoop(medium, address, count, blockSize, writeMode, kShortWriteRetries, kShortWriteRetryCount,
                           WriteCommand::Write10);
}

bool MmcWriteVerifyBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize) {
    return WriteBlocksLoop(medium, address, count, blockSize, 0, kShortWriteRetries, kShortWriteRetryCount,
                           WriteCommand::WriteAndVerify10);
}

bool RecorderWriteBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode) {
    return WriteBlocksLoop(medium, address, count, blockSize, writeMode, kShortWriteRetries, kShortWriteRetryCount,
                           WriteCommand::RecorderWrite);
}

bool BlankAndWait(MediumContext* medium, bool quick, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    LockDrive(context, true);
    // BLANK opcode A1h. Byte 1 sets the IMMED bit (10h) and blanking type 1 for quick or 0 for a
    // full blank.
    const uint8_t cdb[12] = {0xA1, static_cast<uint8_t>(0x10 | (quick ? 1 : 0))};
    bool accepted = ExecuteCommand(context, 12, cdb, 0, kNoData, 0, true);
    if (!accepted) {
        SenseInfo sense;
        GetLastSense(context, &sense);
        // A command reported as failed is still accepted when the drive returned valid sense whose
        // key, ASC and ASCQ are all zero.
        accepted = hasDriveSense(context) && sense.key == 0 && sense.asc == 0 && sense.ascq == 0;
    }
    const bool ready = accepted && WaitReadyStopOnNoMedium(context, 6000000, 6000, progress, argument, nullptr);
    // The error is reported both when the command is refused and when the wait fails.
    if (!ready)
        ReportScsiError(context);
    // The lock is released on every path, since nothing above returns early.
    LockDrive(context, false);
    return ready;
}

}  // namespace drive_commands
