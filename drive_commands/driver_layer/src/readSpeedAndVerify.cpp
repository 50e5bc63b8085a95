// The read speed of the MMC tables (SET CD SPEED, and SET STREAMING for DVD,
// BD and HD DVD), the stop of audio play and VERIFY(10).

#include <cstdlib>
#include <limits>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

// In SET CD SPEED, FFFFh asks for the fastest the drive can do.
constexpr uint16_t kFastest = 0xFFFF;
// The largest positive 32-bit value, used as the fastest target for streaming.
constexpr uint32_t kFastestStreaming = 0x7FFFFFFF;
constexpr int32_t kPerformanceDescriptors = 60;
constexpr int32_t kPerformanceDescriptorSize = 16;
constexpr uint8_t kPerformanceData = 0x10;

// A null speed counts as 0, which readRate turns into the fastest.
double speedOf(const double* speed) {
    return speed ? *speed : 0;
}

// The kB/s of SET CD SPEED for a speed factor, FFFFh for 0.
uint16_t readRate(MediumContext* medium, double speed) {
    if (speed <= 0)
        return kFastest;
    const int32_t rate = RateFromSpeedFactor(speed, DiscTypeOfMedium(medium));
    // Clamped into 1..FFFFh: a rate of 70000 becomes 65535, and a rate of 0 becomes 1.
    return static_cast<uint16_t>(std::min<int32_t>(std::max(rate, 1), kFastest));
}

// The contents of a SET STREAMING descriptor; found tells whether GET PERFORMANCE supplied them.
struct StreamingTarget {
    uint32_t value = 0;
    uint32_t startLba = 0;
    uint32_t endLba = 0;
    bool found = false;
};

// The start or end performance nearest to the target among the drive's
// performance descriptors.
StreamingTarget nearestPerformance(DriveContext* context, uint32_t target) {
    StreamingTarget chosen;
    // Asks for up to 60 descriptors; the value of count afterwards bounds the loop.
    int32_t count = kPerformanceDescriptors;
    Reply reply;
    if (!MMCGetPerformance(context, kPerformanceData, 0, 0, kPerformanceDescriptorSize, count, reply))
        return chosen;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t i = 0; i < count; ++i) {
        // Descriptors follow the 8-byte header, 16 bytes each. The loop stops at the end of the
        // reply even if count says there are more.
        const size_t offset = 8 + static_cast<size_t>(i) * kPerformanceDescriptorSize;
        if (offset + kPerformanceDescriptorSize > reply.size())
            break;
        const uint8_t* descriptor = reply.data() + offset;
        // Bytes 4 and 12 hold the start and end performance, and bytes 0 and 8 hold the LBAs kept
        // with them. Only a strictly nearer value replaces the current choice: for target 5540 and
        // values 4000 and 11080, 4000 wins.
        for (const size_t at : {size_t{4}, size_t{12}}) {
            const uint32_t value = ReadBigEndian32(descriptor + at);
            const int64_t distance = std::llabs(static_cast<int64_t>(value) - static_cast<int64_t>(target));
            if (distance < best) {
                best = distance;
                chosen = {value, static_cast<uint32_t>(ReadBigEndian32(descriptor)),
                          static_cast<uint32_t>(ReadBigEndian32(descriptor + 8)), true};
            }
        }
    }
    return chosen;
}

bool sendStreaming(DriveContext* context, const StreamingTarget& target, bool fastest) {
    PerformanceDescriptor descriptor{};
    // The flag byte is set only for the fastest request. The target value goes in bytes 12 to 15,
    // and 1000 goes in bytes 16 and 24.
    descriptor[0] = fastest ? 0x04 : 0x00;
    WriteBigEndian32(descriptor.data() + 4, target.startLba);
    WriteBigEndian32(descriptor.data() + 8, target.endLba);
    WriteBigEndian32(descriptor.data() + 12, target.value);
    WriteBigEndian32(descriptor.data() + 16, 1000);
    WriteBigEndian32(descriptor.data() + 24, 1000);
    if (MMCSetStreaming(context, descriptor.data()))
        return true;
    // Only a fastest request is retried, with the flag byte cleared.
    if (!fastest)
        return false;
    descriptor[0] = 0;
    return MMCSetStreaming(context, descriptor.data());
}

}  // namespace

bool SetCdReadSpeed(MediumContext* medium, double* speed) {
    if (!medium || !medium->drive)
        return false;
    return MMCSetCDSpeed(medium->drive, readRate(medium, speedOf(speed)), kFastest);
}

bool SetStreamingReadSpeed(MediumContext* medium, double* speed) {
    if (!medium || !medium->drive)
        return false;
    DriveContext* context = medium->drive;
    const uint16_t rate = readRate(medium, speedOf(speed));
    // SET STREAMING is tried only when the drive refuses SET CD SPEED.
    if (MMCSetCDSpeed(context, rate, kFastest))
        return true;
    const bool fastest = rate == kFastest;
    // For fastest, the value nearest to 7FFFFFFFh is the highest performance listed.
    StreamingTarget target = nearestPerformance(context, fastest ? kFastestStreaming : rate);
    bool capacityRead = true;
    if (!target.found) {
        // Neither GET PERFORMANCE nor the page may tell a speed: then the
        // fastest, as "0 = as fast as possible" means.
        Reply page;
        // Bytes 8 and 9 of the capabilities page, when the page has them.
        target.value = GetCapabilitiesPage(context, page) && page.size() > 9 ? ReadBigEndian16(page.data() + 8) : 0;
        if (target.value == 0)
            target.value = kFastestStreaming;
        int32_t lastLba = 0;
        // The last LBA bounds the streaming range, which starts at LBA 0 here.
        capacityRead = MMCReadCapacity(context, lastLba);
        target.endLba = static_cast<uint32_t>(lastLba);
    }
    if (capacityRead && sendStreaming(context, target, fastest))
        return true;
    // Last resort: SET CD SPEED with the chosen value cut down to FFFFh.
    return MMCSetCDSpeed(context, static_cast<uint16_t>(std::min<uint32_t>(target.value, kFastest)), kFastest);
}

bool StopAudio(MediumContext* medium) {
    if (!medium || !medium->drive)
        return false;
    const uint8_t cdb[10] = {0x45};
    return SendCommand(medium->drive, cdb, 10, 0, kNoData);
}

bool VerifyBlocks(MediumContext* medium, int32_t lba, int32_t count, int32_t blockSize) {
    // The count fills a 16-bit transfer length, so more than FFFFh blocks are refused.
    if (!medium || !medium->drive || count < 0 || count > 0xFFFF || blockSize < 0)
        return false;
    uint8_t cdb[10] = {0x2F};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
    WriteBigEndian16(cdb + 7, static_cast<uint32_t>(count));
    // Computed in 64 bits: 65535 blocks of 2352 bytes would still fit in 32 bits, but a large
    // blockSize would overflow them.
    const uint64_t length = static_cast<uint64_t>(count) * static_cast<uint64_t>(blockSize);
    // The data length only sizes the transfer; VERIFY without byte check
    // sends nothing, so a length beyond the buffer is not sent at all.
    const uint32_t dataLength =
        length > medium->drive->GetTransferBufferSize() ? 0 : static_cast<uint32_t>(length);
    return SendCommand(medium->drive, cdb, 10, dataLength, dataLength ? kDataOut : kNoData);
}

}  // namespace drive_commands
