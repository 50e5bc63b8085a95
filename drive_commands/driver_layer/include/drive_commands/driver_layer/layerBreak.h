#pragma once
// Where a dual-layer write-once DVD changes layers: the layer break of a
// DVD-R DL and the layer boundary of a DVD+R DL, fixed before the first
// session that finalizes the disc is written.

#include <cstdint>

namespace drive_commands {

struct MediumContext;

// Rounds up to a multiple of 16 blocks.
int64_t AlignTo16Blocks(int64_t blocks);

// DVD-R DL: the layer-0 size from the free blocks and the middle-area start
// (READ DISC STRUCTURE format 21h), sent with SEND DISC STRUCTURE unless the
// drive marks the break as fixed. layerZeroSize 0: half the session. A
// failed read of the middle-area start fails the step with its SCSI error.
bool SetDvdMinusRLayerBreak(MediumContext* medium, int64_t sessionSize, int64_t layerZeroSize);

// DVD+R DL: layer-0 size from the options (0: half the session), raised to
// the read-compatibility address when raiseToCompatibility, sent with SEND
// DISC STRUCTURE format 20h. False when the boundary is fixed already.
bool SetDvdPlusRLayerBoundary(MediumContext* medium, int64_t sessionSize, int64_t layerZeroSize,
                              bool raiseToCompatibility);

}  // namespace drive_commands
