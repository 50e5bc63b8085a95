/*
 * Sets the layer 0 size of dual-layer DVD-R and DVD+R discs. It reads the layer structure,
 * computes a layer 0 size aligned to 16 blocks, and sends the structure back. The DVD-R path
 * balances the session across layers using the free space and the structure's middle value. The
 * DVD+R path can raise the size to a compatibility address taken from the track information. When
 * bit 7 of byte 4 of the structure is set, the DVD-R path succeeds without sending and the DVD+R
 * path fails.
 */
#include "drive_commands/driver_layer/layerBreak.h"

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/mediumQueries.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

constexpr uint8_t kDvdMinusRLayerBreakFormat = 0x21;
constexpr uint8_t kDvdPlusRLayerBoundaryFormat = 0x20;
constexpr int32_t kLayerStructureSize = 12;
constexpr int64_t kDefaultCompatibilityAddress = 0x80000;

bool readLayerStructure(DriveContext* context, uint8_t format, Reply& structure) {
    // A reply shorter than 12 bytes counts as failure, so bytes 8-11 are always present
    // afterwards.
    return MMCReadDvdStructure(context, format, 0, 0, 0, structure, kLayerStructureSize, 0) &&
           structure.size() >= kLayerStructureSize;
}

// Sends the structure with its data length 000Ah and bytes 8-11 = layer 0.
bool sendLayerZeroSize(DriveContext* context, uint8_t format, Reply structure, int64_t layerZero) {
    // The structure is taken by value, so padding and overwriting leave the caller's copy
    // unchanged; an empty structure becomes 12 zero bytes.
    structure.resize(kLayerStructureSize, 0);
    WriteBigEndian16(structure.data(), 0x000A);
    WriteBigEndian32(structure.data() + 8, static_cast<uint32_t>(layerZero));
    return MMCSendDiscStructure(context, format, structure);
}

int64_t halfOrGiven(int64_t sessionSize, int64_t layerZeroSize) {
    // Example: a 1000-block session with no given size gives half, 500, aligned up to 512.
    return AlignTo16Blocks(layerZeroSize > 0 ? layerZeroSize : sessionSize / 2);
}

}  // namespace

int64_t AlignTo16Blocks(int64_t blocks) {
    // Rounds up to a multiple of 16: 17 gives 32, 16 stays 16, and 0 stays 0.
    return (blocks + 15) / 16 * 16;
}

bool SetDvdMinusRLayerBreak(MediumContext* medium, int64_t sessionSize, int64_t layerZeroSize) {
    DriveContext* context = medium->drive;
    const int64_t free = GetSequentialFreeBlocks(medium);
    Reply structure;
    if (!readLayerStructure(context, kDvdMinusRLayerBreakFormat, structure))
        return false;
    const int64_t middle = static_cast<uint32_t>(ReadBigEndian32(structure.data() + 8));
    const int64_t remaining = free - middle;
    int64_t layerZero = 0;
    // When the middle value exceeds the free space beyond it, layer 0 takes the excess plus half
    // of the rest, ignoring layerZeroSize. For example, free 1000 and middle 600 give remaining
    // 400 and over 200; an 800-block session then gives 200 + 300 = 500, aligned to 512.
    if (middle > remaining) {
        const int64_t over = middle - remaining;
        layerZero = AlignTo16Blocks(over + (sessionSize - over) / 2);
    } else {
        layerZero = halfOrGiven(sessionSize, layerZeroSize);
    }
    // The structure is read again; if that read fails, a zeroed 12-byte structure is sent instead.
    const bool read = readLayerStructure(context, kDvdMinusRLayerBreakFormat, structure);
    if (read && (structure[4] & 0x80))
        return true;
    return sendLayerZeroSize(context, kDvdMinusRLayerBreakFormat, read ? structure : Reply{}, layerZero);
}

bool SetDvdPlusRLayerBoundary(MediumContext* medium, int64_t sessionSize, int64_t layerZeroSize,
                              bool raiseToCompatibility) {
    DriveContext* context = medium->drive;
    int64_t layerZero = halfOrGiven(sessionSize, layerZeroSize);
    int64_t compatibility = kDefaultCompatibilityAddress;
    TrackInfoBlock40 track;
    // The compatibility address comes from bytes 36-39 of track 255's information, but only when
    // bit 7 of byte 6 is clear and the value is nonzero; otherwise 80000h is used.
    if (MMCReadTrackInfo40(context, 255, 1, track) && !(track[6] & 0x80) && ReadBigEndian32(track.data() + 36))
        compatibility = static_cast<uint32_t>(ReadBigEndian32(track.data() + 36));
    // Raising only ever grows layer 0: a computed 512 with compatibility 524288 becomes 524288.
    if (raiseToCompatibility && compatibility > layerZero)
        layerZero = compatibility;
    Reply structure;
    if (!readLayerStructure(context, kDvdPlusRLayerBoundaryFormat, structure) || (structure[4] & 0x80))
        return false;
    return sendLayerZeroSize(context, kDvdPlusRLayerBoundaryFormat, structure, layerZero);
}

}  // namespace drive_commands
