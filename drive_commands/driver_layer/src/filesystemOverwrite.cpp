/*
 * Rewrites a filesystem image over the first track of a disc. It checks that the table has every
 * member it needs, reads the disc status and the track's extent, then writes the image in chunks
 * clipped to that extent. Finally it finishes random writing and the format. Progress gives 70
 * percent of the caller's range to writing and the rest to closing. A blank disc returns success
 * without writing.
 */
#include "drive_commands/driver_layer/filesystemOverwrite.h"

#include <algorithm>

#include "drive_commands/driver_layer/DiscFilesystemReader.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "operationSupport.h"

namespace drive_commands {
namespace {

constexpr int32_t kBlockSize = 2048;
constexpr double kWritingShare = 0.7;

bool writeImage(MediumContext* medium, DiscFilesystemReader& image, const TrackExtent& extent,
                const ProgressRange& range) {
    DriveContext* context = medium->drive;
    // Chunk size is counted in 2048-byte blocks: the table's maximum transfer length if that
    // member exists, else the whole buffer, clamped to 1 up to buffer blocks. For example, a
    // 65536-byte buffer and a 131072-byte maximum give 32 blocks.
    const int32_t bufferBlocks = static_cast<int32_t>(context->GetTransferBufferSize() / kBlockSize);
    int32_t perWrite = medium->table->GetMaxTransferLength ? medium->table->GetMaxTransferLength(medium) / kBlockSize
                                                           : bufferBlocks;
    perWrite = std::clamp(perWrite, 1, std::max(bufferBlocks, 1));
    const int64_t total = image.BlockCount();
    for (int64_t address = 0; address < total;) {
        const int32_t wanted = static_cast<int32_t>(std::min<int64_t>(perWrite, total - address));
        // Writing stops at the extent's end; any part of the image past it is dropped and the call
        // still succeeds.
        const int32_t blocks = BlocksBeforeEnd(address, wanted, extent.end);
        if (blocks == 0)
            return true;
        const int32_t read = image.ReadBlocks(address, blocks, context->GetTransferBuffer());
        // A failed or empty read ends the loop with success.
        if (read <= 0)
            return true;
        if (!medium->table->WriteBlocks(medium, static_cast<int32_t>(address), read, kBlockSize, 0))
            return false;
        address += read;
        range.report(static_cast<double>(address) / static_cast<double>(total));
    }
    return true;
}

}  // namespace

int32_t BlocksBeforeEnd(int64_t address, int32_t count, int64_t end) {
    // Example: address 100, count 32 and end 120 give 20; an address at or past the end gives 0,
    // as does a negative count.
    return static_cast<int32_t>(std::clamp<int64_t>(end - address, 0, std::max(count, 0)));
}

bool OverwriteFilesystem(MediumContext* medium, vlmx::IInterface* trackOne, ProgressFunction progress,
                         void* argument, double from, double to) {
    const MediumOperationTable* table = medium->table;
    DriveContext* context = medium->drive;
    if (!table->GetTrackExtent || !table->WriteBlocks || !table->SetSpeeds || !table->FinishRandomWrite ||
        !table->FinishFormat)
        return false;
    // The drive stays locked for the whole sequence from disc read to format finish.
    DriveLock lock(context);
    DiscInfoBlock info;
    if (!MMCReadDiscInfo(context, info, false, true))
        return false;
    // A disc status of 0 in byte 2 returns success with nothing written.
    if ((info[2] & 0x03) == 0)
        return true;
    TrackExtent extent{};
    if (!table->GetTrackExtent(medium, trackOne, &extent))
        return false;
    DiscFilesystemReader image;
    if (!image.Create() || !image.Open())
        return false;
    if (!table->SetSpeeds(medium, trackOne, 0, 0))
        return false;
    const ProgressRange range{progress, argument, from, to};
    const bool written = writeImage(medium, image, extent, range.part(0, kWritingShare));
    // FinishRandomWrite runs only after a complete write, and FinishFormat only after that;
    // closing is passed by address as the callback argument.
    const bool finished = written && table->FinishRandomWrite(medium);
    ProgressRange closing = range.part(kWritingShare, 1);
    return finished && table->FinishFormat(medium, nullptr, ReportRange, &closing);
}

}  // namespace drive_commands
