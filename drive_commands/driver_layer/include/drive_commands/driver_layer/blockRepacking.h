#pragma once
// What the CD writer drops of each caller block before the drive gets it:
// the caller hands raw blocks, the drive expects the payload of the track's
// cue-sheet data form.

#include <cstdint>

namespace drive_commands {

struct BlockLayout {
    // Leading bytes dropped from each caller block.
    int32_t skip;
    // Trailing bytes dropped.
    int32_t tail;
};

// By write mode code (0-3; above 3 nothing is dropped) and cue data form.
BlockLayout RepackLayout(int32_t writeModeCode, uint8_t dataForm);

// The payload length of a caller block; 0 when the layout leaves nothing.
int32_t RepackedLength(int32_t blockLength, BlockLayout layout);

}  // namespace drive_commands
