/*
 * Helpers used to set up writing. They compute the highest speed factor for a disc type and pick
 * one of the drive's write speed descriptors to fill a SET STREAMING descriptor. They also probe
 * which write types the drive accepts, using MODE SELECT on the write parameters page, and scale a
 * value before passing it to a speed callback. ProbeWriteModes caches its bitmask in
 * context->writeModes. While that mask is nonzero no probe repeats; a drive that accepts no mode
 * is probed again on every call. Each probe leaves the page set to the last mode it tried.
 */
#include "drive_commands/driver_layer/writeSetup.h"

#include <cstdlib>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSpeeds.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr int32_t kMessageModeSelectFailed = -50;
// Number of descriptors requested; the reply can return a smaller count.
constexpr int32_t kWriteSpeedDescriptors = 60;
// The reply is an 8-byte header followed by 16-byte descriptors. Write speed is at descriptor
// offset 12, end LBA at 4 and read speed at 8.
constexpr size_t kPerformanceHeader = 8;
constexpr size_t kPerformanceDescriptor = 16;
constexpr uint8_t kStreamingFlagBits = 0x1E;  // WRC (bits 3-4), RDD, Exact

}  // namespace

double MaxSpeedFactorFor(DriveContext* context, int32_t targetType) {
    int32_t source = GetInsertedDiscType(context);
    // An unknown (negative) inserted disc type is treated as type 0.
    if (source < 0)
        source = 0;
    const int32_t performance = MMCGetPerformanceMax(context, IsWritableDiscType(source));
    return RoundSpeedFactor(source, performance / OneXRate(source), targetType);
}

bool ChooseStreamingDescriptor(MediumContext* medium, int32_t wantedRate, int32_t endLba,
                               PerformanceDescriptor& descriptor) {
    int32_t count = kWriteSpeedDescriptors;
    Reply data;
    if (!ReadWriteSpeedDescriptors(medium, count, data))
        return false;
    const double oneX = OneXRate(DiscTypeOfMedium(medium));
    // Only whole descriptors are counted: a 61-byte reply gives (61 - 8) / 16 = 3.
    const size_t whole = data.size() < kPerformanceHeader ? 0 : (data.size() - kPerformanceHeader) / kPerformanceDescriptor;
    const size_t descriptors = std::min(whole, static_cast<size_t>(std::max(count, 0)));
    const uint8_t* chosen = nullptr;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < descriptors; ++i) {
        const uint8_t* candidate = data.data() + kPerformanceHeader + i * kPerformanceDescriptor;
        const int64_t writeSpeed = static_cast<uint32_t>(ReadBigEndian32(candidate + 12));
        int64_t distance = 0;
        // With a wanted rate, the nearest write speed wins. For example, wanting 9000 among 4000,
        // 8000 and 16000 gives distances 5000, 1000 and 7000, so 8000 is chosen.
        if (wantedRate != 0)
            distance = std::llabs(writeSpeed - wantedRate);
        else if (candidate[0] & 0x04)
            distance = static_cast<int64_t>(i) + 1;
        // Speeds below 1x or above 60x are never chosen. Ties keep the earlier descriptor because
        // the comparison is strict.
        if (distance < best && writeSpeed >= oneX && writeSpeed <= 60 * oneX) {
            chosen = candidate;
            best = distance;
        }
    }
    if (!chosen)
        return false;
    descriptor.fill(0);
    descriptor[0] = chosen[0] & kStreamingFlagBits;
    const auto end = static_cast<uint32_t>(ReadBigEndian32(chosen + 4));
    // The drive's end LBA is used unless it is 0, in which case the caller's endLba takes its
    // place. The start LBA at offset 4 stays 0.
    WriteBigEndian32(descriptor.data() + 8, end != 0 ? end : static_cast<uint32_t>(endLba));
    WriteBigEndian32(descriptor.data() + 12, ReadBigEndian32(chosen + 8));
    // Both time fields are 1000, so the read and write sizes are taken per 1000 ms.
    WriteBigEndian32(descriptor.data() + 16, 1000);
    WriteBigEndian32(descriptor.data() + 20, ReadBigEndian32(chosen + 12));
    WriteBigEndian32(descriptor.data() + 24, 1000);
    return true;
}

bool TryWriteMode(DriveContext* context, int32_t writeType, int32_t multisession, int32_t trackMode,
                  int32_t dataBlockType) {
    Reply modeData;
    size_t offset = 0;
    size_t length = 0;
    if (MMCModeSense10(context, 0x05, -1, -1, modeData) && FindModePage(context, modeData, 0x05, offset, length) &&
        length >= 5) {
        uint8_t* page = modeData.data() + offset;
        // Writing 05h clears the PS bit. In byte 2 only bit 7 survives, so the test-write and BUFE
        // bits are cleared during a probe.
        page[0] = 0x05;
        page[2] = static_cast<uint8_t>((page[2] & 0x80) | (writeType & 0x0F));
        page[3] = static_cast<uint8_t>((multisession & 0x03) << 6 | (trackMode & 0x0F));
        page[4] = static_cast<uint8_t>((page[4] & 0xF0) | (dataBlockType & 0x0F));
        // The medium type byte of the mode parameter header is zeroed before the header is sent
        // back.
        modeData[2] = 0;
        // MODE SELECT(10) with the PF bit. The parameter list length in bytes 7-8 covers the whole
        // reply, header included.
        uint8_t cdb[10] = {0x55, 0x10};
        WriteBigEndian16(cdb + 7, static_cast<uint32_t>(modeData.size()));
        std::copy(modeData.begin(), modeData.end(), TransferData(context));
        if (ExecuteCommand(context, 10, cdb, static_cast<uint32_t>(modeData.size()), kDataOut, 0, true) ||
            GetSenseKey(context) == 6)
            return true;
    }
    // This is reached on any failure, including a missing page or one shorter than 5 bytes.
    ReportMessage(context, 1, 1, kMessageModeSelectFailed, nullptr);
    return false;
}

int32_t ProbeWriteModes(DriveContext* context) {
    if (context->writeModes != 0)
        return context->writeModes;
    int32_t modes = 0;
    // Write types 1, 2 and 3 are TAO, SAO and raw. Data block type 8 is used for TAO and SAO;
    // types 1 and 3 are the raw block types with 16- and 96-byte sub-channel.
    if (TryWriteMode(context, 1, 0, 4, 8))
        modes |= kWriteModeTrackAtOnce;
    if (TryWriteMode(context, 2, 0, 4, 8))
        modes |= kWriteModeSessionAtOnce;
    if (TryWriteMode(context, 3, 0, 4, 1)) {
        modes |= kWriteModeRaw16;
        // The 96-byte raw form is probed only when the 16-byte form was accepted.
        if (TryWriteMode(context, 3, 0, 4, 3))
            modes |= kWriteModeRaw96;
    }
    context->writeModes = modes;
    return modes;
}

void CallSpeedCallback(const SpeedCallback& callback, double value) {
    // Negative values pass through unscaled: with scale 2 and offset 1, 3 becomes 7 but -1 stays
    // -1.
    if (value >= 0)
        value = value * callback.scale + callback.offset;
    if (callback.function)
        callback.function(callback.data, value);
}

}  // namespace drive_commands
