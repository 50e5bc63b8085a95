/*
 * Drives CD writing and audio control for a medium through its DriveContext. PrepareCdMedium edits
 * the page from GetWriteParametersPage and stores it with PutWriteParametersPage. Erasing wraps
 * MMCBlank between locking and unlocking the drive. The audio commands build ten-byte CDBs and
 * send them through sendReported, which reports the drive's error whenever a command fails.
 */
#include "drive_commands/driver_layer/mmcCdWriting.h"

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/deviceInformation.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"

namespace drive_commands {
namespace {

constexpr int32_t kNoData = 2;
constexpr int32_t kBlankMinutes = 50;
constexpr uint8_t kTrackAtOnce = 1;
constexpr uint16_t kAudioPause = 150;

// Runs a command that moves no data, passing kNoData where the reads pass kDataIn, and reports the
// drive's error before answering false.
bool sendReported(DriveContext* context, const uint8_t* cdb, int32_t length) {
    if (ExecuteCommand(context, length, cdb, 0, kNoData, 0, true))
        return true;
    ReportScsiError(context);
    return false;
}

}  // namespace

bool PrepareCdMedium(MediumContext* medium, vlmx::IInterface*, const WriteOptions*) {
    DriveContext* context = medium->drive;
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    // Keeps the high four bits of byte 2 and puts kTrackAtOnce in the low four; for example 0x52
    // becomes 0x51.
    page[2] = static_cast<uint8_t>((page[2] & 0xF0) | kTrackAtOnce);
    // Bytes 14 and 15 take kAudioPause big-endian: 150 gives 0x00, 0x96.
    page[14] = static_cast<uint8_t>(kAudioPause >> 8);
    page[15] = static_cast<uint8_t>(kAudioPause);
    if (!PutWriteParametersPage(context, page))
        return false;
    Reply readBack;
    GetWriteParametersPage(context, readBack);
    return true;
}

bool CloseCdSession(MediumContext* medium, vlmx::IInterface*, ProgressFunction, void*) {
    return CloseSessionAndWait(medium->drive);
}

bool MmcEraseDisc(MediumContext* medium, bool quick, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    // The unlock runs whatever MMCBlank returns, so a failed blank does not leave the drive
    // locked.
    LockDrive(context, true);
    const bool blanked = MMCBlank(context, quick ? 1 : 0, kBlankMinutes, progress, argument);
    LockDrive(context, false);
    return blanked;
}

bool MmcPlayAudio(MediumContext* medium, int32_t address, int32_t length) {
    // The address goes big-endian into bytes 2..5, and only the low 16 bits of length go into
    // bytes 7..8.
    const uint8_t cdb[10] = {0x45,
                             0,
                             static_cast<uint8_t>(address >> 24),
                             static_cast<uint8_t>(address >> 16),
                             static_cast<uint8_t>(address >> 8),
                             static_cast<uint8_t>(address),
                             0,
                             static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length)};
    return sendReported(medium->drive, cdb, 10);
}

bool MmcPauseAudio(MediumContext* medium, bool resume) {
    // Byte 8 is 1 to resume and 0 to pause; every other byte is zero.
    const uint8_t cdb[10] = {0x4B, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(resume ? 1 : 0)};
    return sendReported(medium->drive, cdb, 10);
}

}  // namespace drive_commands
