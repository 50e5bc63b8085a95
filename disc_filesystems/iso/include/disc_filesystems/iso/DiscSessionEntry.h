#pragma once
#include <cstdint>

// Where one session's file-system structures lie, as the disc-information
// record lists them; a block counts as present when it is above 0.
struct DiscSessionEntry {
    int64_t isoLocation = 0;  // first block of the session's copy of the ISO descriptor set
    int64_t udfLocation = 0;
    int64_t discInfoLocation = 0;

    bool operator==(const DiscSessionEntry&) const = default;
};
