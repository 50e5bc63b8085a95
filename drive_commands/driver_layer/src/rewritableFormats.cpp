/*
 * Works out which FORMAT UNIT descriptor to send for DVD+RW, DVD-RW, DVD-RAM and BD-RE media, and
 * sends it. Each LookUp function reads READ FORMAT CAPACITIES, records the current descriptor's
 * type and whether the medium counts as formatted, and picks or builds an 8-byte descriptor in a
 * FormatChoice. The Format functions call the matching LookUp and adjust the descriptor for a
 * restart. They write the block count into its first four bytes, start the format without waiting,
 * then poll until the drive is ready.
 */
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
constexpr int32_t kBdFormatMinutes = 80;

// The first formattable descriptor of the format type in the reply.
bool findDescriptor(const Reply& reply, uint8_t formatType, std::array<uint8_t, 8>& descriptor) {
    // Byte 3 of the header is the descriptor list length, bounded by the bytes that arrived. For
    // example, a length of 24 gives end 28, with descriptors at 12 and 20.
    const size_t end = std::min(reply.size(), kHeaderSize + reply[3]);
    // The scan starts past the current capacity descriptor and takes the type from the upper six
    // bits of byte 4.
    for (size_t at = kHeaderSize + kDescriptorSize; at + kDescriptorSize <= end; at += kDescriptorSize) {
        if ((reply[at + 4] >> 2) != formatType)
            continue;
        std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(at), kDescriptorSize, descriptor.begin());
        return true;
    }
    return false;
}

// READ FORMAT CAPACITIES with at least the current capacity descriptor.
bool readCapacities(DriveContext* context, Reply& reply) {
    // Twelve bytes cover the header and the current capacity descriptor, so callers may read
    // reply[3], reply[8] and the first count without further checks.
    return MMCReadFormatCapacities(context, reply) && reply.size() >= kHeaderSize + kDescriptorSize;
}

// The current descriptor's type and the first formattable descriptor of
// the format type; false when READ FORMAT CAPACITIES fails.
bool readFormats(DriveContext* context, uint8_t formatType, FormatChoice& choice, bool& found) {
    Reply reply;
    found = false;
    if (!readCapacities(context, reply))
        return false;
    choice.currentType = reply[kHeaderSize + 4] & 0x03;
    found = findDescriptor(reply, formatType, choice.descriptor);
    return true;
}

// The drive's readiness after a format started without waiting; a format
// still running at the limit is reported as out of time.
bool waitForFormat(DriveContext* context, ProgressFunction progress, void* argument) {
    WaitStatus status;
    // Only a failed wait whose status state is 2 produces the message; other failures return false
    // silently.
    if (WaitReadyStopOnNoMedium(context, kFormatWaitMs, kFormatWaitPolls, progress, argument, &status))
        return true;
    if (status.state == 2)
        PlainMessage(context, "There was not enough time to complete the function.", kMessageNotEnoughTime);
    return false;
}

// The descriptor is taken by value, so the count written here leaves the caller's copy intact for
// the retry. Counts above 32 bits are truncated by the cast.
bool formatImmediate(DriveContext* context, std::array<uint8_t, 8> descriptor, int64_t blocks) {
    WriteBigEndian32(descriptor.data(), static_cast<uint32_t>(blocks));
    return MMCFormatUnit(context, descriptor.data(), 1, true);
}

// FORMAT UNIT with the block count, sent once more with FFFFFFFFh blocks
// when refused, then the wait.
bool formatRetryingCount(DriveContext* context, const std::array<uint8_t, 8>& descriptor, int64_t blocks,
                         ProgressFunction progress, void* argument) {
    // The FFFFFFFFh attempt goes out only when the first one fails; the wait follows whichever was
    // accepted.
    if (!formatImmediate(context, descriptor, blocks) && !formatImmediate(context, descriptor, 0xFFFFFFFF))
        return false;
    return waitForFormat(context, progress, argument);
}

}  // namespace

bool LookUpDvdPlusRwFormat(MediumContext* medium, FormatChoice& choice) {
    DriveContext* context = medium->drive;
    // Every LookUp resets choice first, so a failed call leaves no stale type or descriptor
    // behind.
    choice = {};
    bool found = false;
    // Only current types 1 and 2 pass; 2 marks the medium formatted.
    if (!readFormats(context, kDvdPlusRwFormat, choice, found) || (choice.currentType != 1 && choice.currentType != 2))
        return false;
    choice.formatted = choice.currentType == 2;
    if (found)
        return true;
    // With no DVD+RW descriptor listed, one is built. The count comes from bytes 24..27 of the
    // track information read with 1, or else with 255, and stays 0 if both reads fail.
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

bool LookUpDvdMinusRwFormat(MediumContext* medium, FormatChoice& choice) {
    choice = {};
    Reply reply;
    if (!readCapacities(medium->drive, reply))
        return false;
    choice.currentType = reply[kHeaderSize + 4] & 0x03;
    if (choice.currentType == 0)
        return false;
    // Unlike the other media, any nonzero type except 1 counts as formatted here, type 3 included.
    choice.formatted = choice.currentType != 1;
    if (findDescriptor(reply, kDvdMinusRwQuickFormat, choice.descriptor))
        return true;
    // Without a quick-format descriptor, one is built from the full-format descriptor's count. The
    // count is zero when that is missing too, since full starts zeroed.
    std::array<uint8_t, 8> full{};
    findDescriptor(reply, kFullFormat, full);
    choice.descriptor = {};
    std::copy_n(full.begin(), 4, choice.descriptor.begin());
    choice.descriptor[4] = kDvdMinusRwQuickFormat << 2;
    choice.descriptor[7] = 16;
    return true;
}

bool LookUpBdReFormat(MediumContext* medium, FormatChoice& choice) {
    choice = {};
    bool found = false;
    // The current type is not checked here; FormatBdRe tests it itself.
    if (!readFormats(medium->drive, kFullFormat, choice, found) || !found)
        return false;
    choice.formatted = choice.currentType == 2;
    return true;
}

int64_t CurrentCapacity(MediumContext* medium) {
    Reply reply;
    if (!readCapacities(medium->drive, reply))
        return -1;
    // Cast through uint32_t so counts of 2^31 and above stay positive and -1 stays a distinct
    // failure value.
    return static_cast<uint32_t>(ReadBigEndian32(reply.data() + kHeaderSize));
}

bool FormatDvdPlusRw(MediumContext* medium, int64_t blocks, bool restart, ProgressFunction progress,
                     void* argument) {
    DriveContext* context = medium->drive;
    FormatChoice choice;
    if (!LookUpDvdPlusRwFormat(medium, choice))
        return false;
    if (restart)
        choice.descriptor[7] = 1;
    return formatRetryingCount(context, choice.descriptor, blocks, progress, argument);
}

bool FormatDvdMinusRw(MediumContext* medium, bool restart, ProgressFunction progress, void* argument) {
    FormatChoice choice;
    if (!LookUpDvdMinusRwFormat(medium, choice))
        return false;
    // A restart replaces the type in the top six bits of byte 4 with the grow format and keeps the
    // low two bits. The count sent is 0, then FFFFFFFFh if refused.
    if (restart)
        choice.descriptor[4] = static_cast<uint8_t>((kDvdMinusRwGrowFormat << 2) | (choice.descriptor[4] & 0x03));
    return formatRetryingCount(medium->drive, choice.descriptor, 0, progress, argument);
}

bool FormatBdRe(MediumContext* medium, ProgressFunction progress, void* argument) {
    FormatChoice choice;
    if (!LookUpBdReFormat(medium, choice))
        return false;
    // A current type of 0 counts as success without any command.
    if (choice.currentType == 0)
        return true;
    return FormatAndWait(medium->drive, choice.descriptor.data(), kBdFormatMinutes, progress, argument);
}

bool FormatDvdRam(MediumContext* medium, int64_t blocks, ProgressFunction progress, void* argument) {
    DriveContext* context = medium->drive;
    FormatChoice choice;
    // DVD-RAM gets one FORMAT UNIT attempt, with no FFFFFFFFh retry.
    if (!LookUpDvdRamFormat(medium, choice) || !formatImmediate(context, choice.descriptor, blocks))
        return false;
    return waitForFormat(context, progress, argument);
}

}  // namespace drive_commands
