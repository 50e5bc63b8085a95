#pragma once
// Decoding of the 32 sense bytes a device keeps: fixed format (response code
// 70h/71h) and descriptor format (72h/73h). Nothing past the 32 bytes is ever
// read, whatever the additional length claims.

#include <cstddef>
#include <cstdint>

namespace drive_commands {

inline constexpr size_t kSenseBufferSize = 32;

struct DecodedSense {
    // False for any other response code: key, ASC and ASCQ are then 0.
    bool known = false;
    int32_t key = 0;
    int32_t asc = 0;
    int32_t ascq = 0;
    // The sense-key-specific progress 0-65535 (fixed format with SKSV set),
    // else -1.
    int32_t progress = -1;
    // Additional length + 8 as the data claim it (8 for an unknown code).
    int32_t declaredLength = 8;
};

DecodedSense DecodeSense(const uint8_t* sense);

}  // namespace drive_commands
