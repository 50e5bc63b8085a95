/*
 * Drives an MMC/ATAPI CD recorder through raw command blocks: speeds come from mode page 2Ah, free
 * room from READ DISC INFORMATION and READ TRACK INFORMATION, and track-at-once settings go out as
 * a 60-byte MODE SELECT(10) list carrying page 05h. GetConfig, SetConfig, WriteTrack and the room
 * queries all read replies from the one shared data buffer, so a byte must be taken before the
 * next command overwrites it. Fixation closes the session and waits on the drive clock until the
 * unit is ready, the caller cancels or a 30-minute limit passes.
 */
#include "drive_commands/recorder_models/Dev_ATAPIRecorder.h"

#include <cstring>

#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/driveTrace.h"
#include "drive_commands/recorder_library/senseData.h"

namespace drive_commands {
namespace {

// Poll interval while waiting for readiness before the session is closed.
constexpr int64_t kReadyPollBeforeMs = 5000;
constexpr int64_t kReadyPollAfterMs = 20000;
// Fixation holds at least 190 s after sending the close command before polling again.
constexpr int64_t kCloseSettleMs = 190000;
// The second wait counts its limit from the close command, so the 190 s settle time is part of it.
constexpr int64_t kWaitLimitMs = 30 * 60 * 1000;
// 8-byte mode parameter header plus 52 page bytes, so the page length field is 60 - 8 - 2 = 50
// (32h).
constexpr size_t kParameterListLength = 60;
constexpr size_t kPageCopied = 52;
// Written big-endian into page bytes 14-15 by both SetConfig and WriteTrack.
constexpr uint16_t kAudioPause = 150;

// Page byte 2 of a track-at-once page 05h.
uint8_t writeTypeByte(const WriteConfig& config) {
    // Bit 6 BUFE, bit 4 test write, low bits write type 1 (track at once): both flags give 51h,
    // neither gives 01h.
    return static_cast<uint8_t>((config.underrunProtection ? 0x40 : 0x00) | (config.testWrite ? 0x11 : 0x01));
}

}  // namespace

// Also used by the blanking helpers; it returns the code it stores so callers can return it
// directly.
int16_t ReportNotEnoughTime(ScsiBaseDevice& device) {
    device.SetErrorText("There was not enough time to complete the function.");
    device.SetStatus(kNotEnoughTime);
    return kNotEnoughTime;
}

const int32_t* Dev_ATAPIRecorder::GetWriteSpeeds() {
    return speedListFromPage(18);
}

int32_t Dev_ATAPIRecorder::GetMaxSpeed() {
    return speedCodeFromPage(18, SpeedFactorToCode);
}

// The tests show 4 becoming 02C4h (4 × 177), a factor above the maximum becoming FFFFh, and -1
// sending nothing.
bool Dev_ATAPIRecorder::SetSpeed(int32_t factor) {
    return ScsiCdDevice::SetSpeed(factor);
}

// Free room is the last possible lead-out start, MSF in bytes 21-23, minus the next writable
// address: a lead-out of 359849 and an address of 100 give 359749.
int32_t Dev_ATAPIRecorder::GetFreeBlocks() {
    uint8_t* data = GetDataBuffer();
    if (!data)
        return 0;
    // A short reply leaves zeros, never an older answer: an empty disc
    // without room.
    std::memset(data, 0, 32);
    uint8_t cdb[10] = {0x51};
    WriteBigEndian16(cdb + 7, 32);
    if (ExecCommand(10, cdb, 32, kDataIn) != 0)
        return 0;
    // Disc status 0 (empty) or 1 (incomplete) can still take data; any other status reports no
    // room.
    const uint8_t discStatus = data[2] & 0x03;
    if (discStatus != 0 && discStatus != 1)
        return 0;
    const int32_t leadOut = data[21] * kFramesPerMinute + data[22] * kFramesPerSecond + data[23] - kLbaOffset;
    // This query overwrites the data buffer, so the lead-out has to be computed first.
    const int32_t address = FirstWriteAdress(nullptr, 0, nullptr, 0);
    // A failed query (-1) or a lead-out before the address gives 0 rather than a negative count.
    if (address < 0 || leadOut < address)
        return 0;
    return leadOut - address;
}

// speedCode is cleared first so a missing page 2Ah or 05h returns -1 with code 0.
int16_t Dev_ATAPIRecorder::GetConfig(int32_t, WriteConfig& config) {
    config.speedCode = 0;
    const uint8_t* capabilities = GetModePage(0x2A);
    if (!capabilities)
        return -1;
    // The medium type byte of the header is read now, before the page 05h query replaces the
    // buffer.
    fillFromMediumType(GetDataBuffer()[2] & 0x0F, config);
    config.speedCode = static_cast<int16_t>(
        SpeedFactorToCode(static_cast<int32_t>(ReadBigEndian16(capabilities + 20) / kKilobytesPerFactor)));
    const uint8_t* parameters = GetModePage(0x05);
    if (!parameters)
        return -1;
    // The same two bits writeTypeByte sets.
    config.testWrite = (parameters[2] >> 4) & 1;
    config.underrunProtection = (parameters[2] >> 6) & 1;
    return 0;
}

// The page query only checks that the drive has page 05h; the list sent is built from the
// configuration alone.
int16_t Dev_ATAPIRecorder::SetConfig(const WriteConfig& config, int32_t) {
    m_blockLength = config.blockLength;
    if (!SetSpeed(SpeedCodeToFactor(config.speedCode)))
        return -1;
    if (!GetModePage(0x05))
        return -1;
    // The page fills the parameter list: with the page length 30h the list
    // would end in two stray bytes that MMC drives refuse as an invalid page.
    uint8_t list[kParameterListLength] = {};
    uint8_t* page = list + 8;
    page[0] = 0x05;
    page[1] = static_cast<uint8_t>(kParameterListLength - 8 - 2);
    page[2] = writeTypeByte(config);
    WriteBigEndian16(page + 14, kAudioPause);
    return sendWriteParameters(list);
}

// Sends MODE SELECT(10) with PF (10h) and the 60-byte list length in bytes 7-8, returning the
// command's result.
int16_t Dev_ATAPIRecorder::sendWriteParameters(const uint8_t* list) {
    if (!GetDataBuffer())
        return -1;
    std::memcpy(GetDataBuffer(), list, kParameterListLength);
    uint8_t cdb[10] = {0x55, 0x10};
    WriteBigEndian16(cdb + 7, kParameterListLength);
    return ExecCommand(10, cdb, kParameterListLength, kDataOut);
}

// Address type 1 with track FFh asks about the incomplete track; the reply gives the next writable
// address in bytes 12-15 and the free blocks in bytes 16-19.
int32_t Dev_ATAPIRecorder::FirstWriteAdress(uint8_t*, int32_t, int32_t*, int32_t) {
    uint8_t* data = GetDataBuffer();
    if (!data)
        return -1;
    // A short reply leaves zeros: a track without free blocks.
    std::memset(data, 0, 28);
    uint8_t cdb[10] = {0x52, 0x01};
    WriteBigEndian32(cdb + 2, 0xFF);
    WriteBigEndian16(cdb + 7, 28);
    if (ExecCommand(10, cdb, 28, kDataIn) != 0)
        return DecodeSense(GetSenseData()).asc == 0x64 ? 0 : -1;
    if (ReadBigEndian32(data + 16) == 0)
        return -1;
    return ReadBigEndian32(data + 12);
}

// Starts from the drive's current page 05h; kind 4 is audio (block type 0, track byte C0h), and
// modes 1-3 are data (block types 8, 10, 12, track byte C4h); any other combination keeps the
// drive's bytes 3 and 4.
int16_t Dev_ATAPIRecorder::WriteTrack(int32_t kind, int32_t mode, int32_t track, int32_t, int32_t, int32_t, int32_t,
                                      int32_t, int32_t close) {
    WriteConfig config;
    // A configuration that could not be read never counts as set up.
    if (GetConfig(0, config) != 0)
        return GetStatus() != 0 ? GetStatus() : -1;
    const uint8_t* current = GetModePage(0x05);
    if (!current)
        return -1;
    uint8_t list[kParameterListLength] = {};
    uint8_t* page = list + 8;
    std::memcpy(page, current, kPageCopied);
    page[2] = writeTypeByte(config);
    std::memset(page + 10, 0, 4);
    WriteBigEndian16(page + 14, kAudioPause);
    uint8_t trackByte = page[3];
    if (kind == 4) {
        page[4] = 0;
        trackByte = 0xC0;
        if (track == 1)
            page[8] = 0x00;
    } else if (mode == 1 || mode == 2 || mode == 3) {
        static constexpr uint8_t kBlockType[] = {8, 10, 12};
        page[4] = kBlockType[mode - 1];
        trackByte = 0xC4;
        // A mode 3 track sets the session format only as track 1.
        if (mode != 3 || track == 1)
            page[8] = mode == 1 ? 0x00 : 0x20;
    }
    // The top two bits hold the multisession field: closing clears them (C4h becomes 04h), and
    // leaving the session open sets them (C4h stays C4h).
    page[3] = close != 0 ? static_cast<uint8_t>(trackByte & 0x3F) : static_cast<uint8_t>(trackByte | 0xC0);
    return sendWriteParameters(list);
}

// Sends WRITE(12) with the LBA in bytes 2-5 and the block count in bytes 6-9, on the retrying
// path.
int16_t Dev_ATAPIRecorder::Write_1(int32_t lba, int16_t count, int32_t, int32_t blockSize) {
    uint8_t cdb[12] = {0xAA};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
    WriteBigEndian32(cdb + 6, static_cast<uint32_t>(static_cast<int32_t>(count)));
    return ExecCommandRetry(12, cdb, writeTransferLength(count, blockSize), kDataOut);
}

// SYNCHRONIZE CACHE goes out twice, and only the second result is returned.
int16_t Dev_ATAPIRecorder::CloseTrack(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    const uint8_t cdb[10] = {0x35};
    ExecCommand(10, cdb, 0, kNoData);
    return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_ATAPIRecorder::Fixation(int32_t, int32_t, int8_t c, int32_t track) {
    DriveTrace("Dev_ATAPIRecorder :: Fixation(c,c,%d,%d)", c, track);
    IDriveClock& clock = DriveClock();
    // Polls readiness every interval until it answers, the limit counted
    // from start passes or the caller cancels.
    const auto waitReady = [&](int64_t start, int64_t interval) -> bool {
        while (true) {
            if (CancelRequested() || clock.nowMs() - start >= kWaitLimitMs)
                return false;
            // Sleeping before each test means at least one interval passes even on a ready drive.
            clock.sleepMs(interval);
            if (TestUnitReady() == 0)
                return true;
        }
    };
    if (!waitReady(clock.nowMs(), kReadyPollBeforeMs))
        return ReportNotEnoughTime(*this);
    const int64_t closeStart = clock.nowMs();
    // Close function 2 (session), with the track's low byte in byte 5.
    uint8_t cdb[10] = {0x5B, 0x00, 0x02};
    cdb[5] = static_cast<uint8_t>(track);
    if (ExecCommand(10, cdb, 0, kNoData) != 0)
        return GetStatus();
    // The time the command itself took counts toward the 190 s.
    const int64_t elapsed = clock.nowMs() - closeStart;
    if (elapsed < kCloseSettleMs)
        clock.sleepMs(kCloseSettleMs - elapsed);
    if (!waitReady(closeStart, kReadyPollAfterMs))
        return ReportNotEnoughTime(*this);
    return GetStatus();
}

}  // namespace drive_commands
