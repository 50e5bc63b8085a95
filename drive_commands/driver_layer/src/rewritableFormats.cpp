#include "drive_commands/driver_layer/rewritableFormats.h"

#include <algorithm>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kDescriptorSize = 8;
constexpr int32_t kFormatWaitMs = 4800000;
constexpr int32_t kFormatWaitPolls = 4000;

// The current descriptor's type and the first formattable descriptor of
// the format type; false when READ FORMAT CAPACITIES fails.
bool readFormats(DriveContext* context, uint8_t formatType, FormatChoice& choice, bool& found) {
    Reply reply;
    found = false;
    if (!MMCReadFormatCapacities(context, reply) || reply.size() < kHeaderSize + kDescriptorSize)
        return false;
    choice.currentType = reply[kHeaderSize + 4] & 0x03;
    const size_t end = std::min(reply.size(), kHeaderSize + reply[3]);
    for (size_t at = kHeaderSize + kDescriptorSize; at + kDescriptorSize <= end; at += kDescriptorSize) {
        if ((reply[at + 4] >> 2) != formatType)
            continue;
        std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(at), kDescriptorSize, choice.descriptor.begin());
        found = true;
        return true;
    }
    return true;
}

// The drive's readiness after a format started without waiting; a format
// still running at the limit is reported as out of time.
bool waitForFormat(DriveContext* context, ProgressFunction progress, void* argument) {
    WaitStatus status;
    if (WaitReadyStopOnNoMedium(context, kFormatWaitMs, kFormatWaitPolls, progress, argument, &status))
        return true;
    if (status.state == 2)
        PlainMessage(context, "There was not enough time to complete the function.", kMessageNotEnoughTime);
    return false;
}

bool formatImmediate(DriveContext* context, std::array<uint8_t, 8> descriptor, int64_t blocks) {
    WriteBigEndian32(descriptor.data(), static_cast<uint32_t>(blocks));
    return MMCFormatUnit(context, descriptor.data(), 1, true);
}

}  // namespace

bool LookUpDvdPlusRwFormat(MediumContext* medium, FormatChoice& choice) {
    DriveContext* context = medium->drive;
    choice = {};
    bool found = false;
    if (!readFormats(context, kDvdPlusRwFormat, choice, found) || (choice.currentType != 1 && choice.currentType != 2))
        return false;
    choice.formatted = choice.currentType == 2;
    if (found)
        return true;
    TrackInfoBlock track;
    int32_t size = 0;
    if (MMCReadTrackInfo(context, 1, 1, track) || MMCReadTrackInfo(context, 255, 1, track))
        size = ReadBigEndian32(track.data() + 24);
    WriteBigEndian32(choice.descriptor.data(), static_cast<uint32_t>(size));
    choice.descriptor[4] = kDvdPlusRwFormat << 2;
    return true;
}

bool LookUpDvdRamFormat(MediumContext* medium, FormatChoice& choice) {
    choice = {};
    bool found = false;
    if (!readFormats(medium->drive, kFullFormat, choice, found) || !found ||
        (choice.currentType != 1 && choice.currentType != 2))
        return false;
    choice.formatted = choice.currentType == 2;
    return true;
}

bool FormatDvdPlusRw(MediumContext* medium, int64_t blocks, bool restart, ProgressFunction progress,
                     void* argument) {
    DriveContext* context = medium->drive;
    FormatChoice choice;
    if (!LookUpDvdPlusRwFormat(medium, choice))
        return false;
    if (restart)
        choice.descriptor[7] = 1;
    if (!formatImmediate(context, choice.descriptor, blocks) &&
        !formatImmediate(context, choice.descriptor, 0xFFFFFFFF))
        return false;
    return waitForFormat(context, progress, argument);
}

bool FormatDvdRam(MediumContext* medium, int64_t blocks, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    FormatChoice choice;
    if (!LookUpDvdRamFormat(medium, choice) || !formatImmediate(context, choice.descriptor, blocks))
        return false;
    return waitForFormat(context, progress, argument);
}

}  // namespace drive_commands
