// Setting the write speed before writing: SET STREAMING with a descriptor
// of the drive's or of our own, SET CD SPEED, and the write parameters page.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "drive_commands/driver_layer/writeSpeeds.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "vlmx/IModePage.h"

namespace drive_commands {
namespace {

// SET CD SPEED value meaning the fastest speed the drive supports.
constexpr uint16_t kFastest = 0xFFFF;
// RDD bit in byte 0 of the performance descriptor.
constexpr uint8_t kRdd = 0x04;
constexpr int32_t kMessageSetSpeedFailed = -53;
// Factor passed to the recorder's SetSpeed when no factor is known.
constexpr int32_t kNoFactor = 99;

// Offsets follow the SET STREAMING descriptor: start at 4, end at 8, read size at 12, write size
// at 20, each over 1000 ms.
PerformanceDescriptor ownDescriptor(uint32_t start, uint32_t end, uint32_t readSize, uint32_t writeSize, bool rdd) {
    PerformanceDescriptor descriptor{};
    descriptor[0] = rdd ? kRdd : 0;
    WriteBigEndian32(descriptor.data() + 4, start);
    WriteBigEndian32(descriptor.data() + 8, end);
    WriteBigEndian32(descriptor.data() + 12, readSize);
    WriteBigEndian32(descriptor.data() + 16, 1000);
    WriteBigEndian32(descriptor.data() + 20, writeSize);
    WriteBigEndian32(descriptor.data() + 24, 1000);
    return descriptor;
}

uint16_t cdSpeedValue(int32_t rate) {
    // Examples: 0 or 70000 give FFFFh, while 1385 stays 1385.
    return rate <= 0 || rate >= kFastest ? kFastest : static_cast<uint16_t>(rate);
}

// The capabilities page's write speed nearest to value.
uint16_t nearestPageSpeed(DriveContext* context, uint16_t value) {
    Reply page;
    if (!GetCapabilitiesPage(context, page))
        return value;
    uint16_t nearest = value;
    int32_t best = INT32_MAX;
    for (uint16_t speed : CapabilitiesPageWriteSpeeds(page.data(), page.size())) {
        const int32_t distance = std::abs(static_cast<int32_t>(speed) - value);
        // With page speeds 7056, 5644 and 4234 and a value of 5000, the distances are 2056, 644
        // and 766, so 5644 is chosen. Ties keep the earlier speed.
        if (distance < best) {
            best = distance;
            nearest = speed;
        }
    }
    return nearest;
}

}  // namespace

bool SetStreamingSpeed(MediumContext* medium, vlmx::IInterface* track, int32_t readSpeed, int32_t writeSpeed) {
    // The medium table must provide GetTrackExtent, because the descriptor range comes from the
    // track's extent.
    if (!medium || !medium->drive || !medium->table || !medium->table->GetTrackExtent)
        return false;
    TrackExtent extent{};
    if (!medium->table->GetTrackExtent(medium, track, &extent))
        return false;
    DriveContext* context = medium->drive;
    const auto start = static_cast<uint32_t>(extent.start);
    // The end is one past the track: start 0 with size 1000 gives an end of 1000.
    const auto end = static_cast<uint32_t>(extent.start + extent.size);
    PerformanceDescriptor descriptor{};
    if (!ChooseStreamingDescriptor(medium, writeSpeed, static_cast<int32_t>(end), descriptor))
        descriptor = ownDescriptor(start, end, static_cast<uint32_t>(std::max(readSpeed, 0)),
                                   static_cast<uint32_t>(std::max(writeSpeed, 0)), readSpeed == 0 && writeSpeed == 0);
    ReportHexDump(context, descriptor.data(), static_cast<int32_t>(descriptor.size()), 8);
    return MMCSetStreaming(context, descriptor.data()) ||
           MMCSetCDSpeed(context, cdSpeedValue(readSpeed), cdSpeedValue(writeSpeed));
}

bool SetSpeedForWrite(MediumContext* medium, const WriteSpeedSettings& settings, int32_t minimumEndLba, int32_t way) {
    if (!medium || !medium->drive)
        return false;
    DriveContext* context = medium->drive;
    int32_t lastLba = 0;
    if (!MMCReadCapacity(context, lastLba))
        lastLba = 0;
    // The end LBA is the larger of the disc capacity (0 if unreadable) and the caller's minimum.
    const int32_t end = std::max(lastLba, minimumEndLba);
    // An explicit rate wins over the speed factor.
    const int32_t wanted = settings.speedRate != 0
                               ? settings.speedRate
                               : RateFromSpeedFactor(settings.speedFactor, DiscTypeOfMedium(medium));
    uint16_t cdSpeed = cdSpeedValue(wanted);
    PerformanceDescriptor descriptor{};
    // Only kSpeedByChosenStreaming consults the drive's descriptors.
    const bool chosen =
        way == kSpeedByChosenStreaming && ChooseStreamingDescriptor(medium, wanted, end, descriptor);
    if (!chosen) {
        // RDD is set when there is no end LBA or when neither rate nor factor was given.
        const bool rdd = end == 0 || (settings.speedRate == 0 && settings.speedFactor == 0);
        descriptor = ownDescriptor(0, static_cast<uint32_t>(end), static_cast<uint32_t>(std::max(wanted, 0)),
                                   static_cast<uint32_t>(std::max(wanted, 0)), rdd);
    }
    if (way == kSpeedByCdSpeed && cdSpeed != kFastest)
        cdSpeed = nearestPageSpeed(context, cdSpeed);
    ReportHexDump(context, descriptor.data(), static_cast<int32_t>(descriptor.size()), 8);
    // The CD-speed way tries SET CD SPEED first; every other way tries SET STREAMING first. The
    // read speed is always the fastest.
    if (way == kSpeedByCdSpeed)
        return MMCSetCDSpeed(context, kFastest, cdSpeed) || MMCSetStreaming(context, descriptor.data());
    return MMCSetStreaming(context, descriptor.data()) || MMCSetCDSpeed(context, kFastest, cdSpeed);
}

bool SetWriteParameters(MediumContext* medium, int32_t trackEnd, const WriteSpeedSettings* settings,
                        bool useCapabilities, bool resetPage, bool speedByTable, bool speedByStreaming) {
    if (!medium || !medium->drive)
        return false;
    DriveContext* context = medium->drive;
    // writeState is reset even when settings is null and the call fails.
    context->writeState = 0;
    if (!settings)
        return false;
    WriteSpeedSettings speed = *settings;
    // A working copy gets a factor derived from the rate, leaving *settings untouched.
    if (speed.speedFactor == 0)
        speed.speedFactor = static_cast<int32_t>(SpeedFactorFromRate(speed.speedRate, DiscTypeOfMedium(medium)));
    // Fallback chain: CD speed, then chosen streaming if allowed, then the recorder's SetSpeed,
    // and finally one more chosen streaming attempt.
    if (speedByTable && !SetSpeedForWrite(medium, speed, trackEnd, kSpeedByCdSpeed))
        speedByTable = false;
    if (!speedByTable && speedByStreaming && !SetSpeedForWrite(medium, speed, trackEnd, kSpeedByChosenStreaming))
        speedByStreaming = false;
    if (!speedByTable && !speedByStreaming) {
        // The factor comes from the caller's settings, then the derived one, then 99.
        const int32_t factor = settings->speedFactor != 0 ? settings->speedFactor
                                                          : (speed.speedFactor != 0 ? speed.speedFactor : kNoFactor);
        if (!context->recorder || !context->recorder->SetSpeed(factor)) {
            ReportScsiError(context);
            if (!SetSpeedForWrite(medium, speed, trackEnd, kSpeedByChosenStreaming)) {
                ReportMessage(context, 1, 1, kMessageSetSpeedFailed, nullptr);
                return false;
            }
        }
    }
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    if (resetPage) {
        // The bytes after byte 1 are cleared, as counted by the page length, capped at 54: a
        // length of 50 clears 48 bytes.
        const size_t cleared = std::min<size_t>(page[1] >= 2 ? page[1] - 2u : 0u, 54);
        const uint8_t bufe = page[2] & 0x40;
        std::fill(page.begin() + 2, page.begin() + 2 + static_cast<std::ptrdiff_t>(cleared), 0);
        // BUFE is kept and the write type becomes 1. Bytes 14-15, the audio pause length, get 150.
        page[2] = static_cast<uint8_t>(bufe | 0x01);
        WriteBigEndian16(page.data() + 14, 150);
    }
    Reply capabilities;
    if (useCapabilities && ReadCapabilitiesPage(context, capabilities, 22) && capabilities.size() > 4 &&
        (capabilities[4] & 0x80))
        page[2] = static_cast<uint8_t>(settings->noProtection ? page[2] & ~0x40 : page[2] | 0x40);
    // The test-write bit always follows simulation, whatever the page held before.
    page[2] = static_cast<uint8_t>(settings->simulation ? page[2] | 0x10 : page[2] & ~0x10);
    const auto& operations = context->descriptor->operations;
    if (!operations.GetModePage || !operations.SetModePage)
        return false;
    vlmx::IModePage* current = operations.GetModePage(context, 0x05, -1, -1);
    if (!current)
        return false;
    // Only as many bytes are copied as both the reply and the drive's page object hold.
    std::memcpy(current->getBytes(), page.data(), std::min(page.size(), static_cast<size_t>(current->getLength())));
    const bool set = operations.SetModePage(context, current);
    // Released before set is checked, so the page object is released on both outcomes.
    current->Release();
    if (!set)
        return false;
    Reply after;
    // The re-read result is ignored and does not change the return value.
    GetWriteParametersPage(context, after);
    return true;
}

bool WriteZeroBlocks(MediumContext* medium, int64_t firstLba, int64_t endLba) {
    if (!medium || !medium->drive || !medium->table || !medium->table->WriteBlocks)
        return false;
    const int32_t blocks =
        medium->table->GetBlockingFactor ? std::max(medium->table->GetBlockingFactor(medium), 1) : 1;
    const size_t bytes = static_cast<size_t>(blocks) * 2048;
    // All blocks of a write must fit the transfer buffer at 2048 bytes each.
    if (bytes > medium->drive->GetTransferBufferSize())
        return false;
    // The buffer is zeroed once and reused for every write.
    std::memset(medium->drive->GetTransferBuffer(), 0, bytes);
    // With firstLba 0, endLba 40 and 16 blocks per write, writes start at 0, 16 and 32, each of 16
    // blocks.
    for (int64_t lba = firstLba; lba < endLba; lba += blocks) {
        if (!medium->table->WriteBlocks(medium, static_cast<int32_t>(lba), blocks, 2048, 0))
            return false;
    }
    return true;
}

}  // namespace drive_commands
