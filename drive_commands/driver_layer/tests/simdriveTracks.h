#pragma once
// A recorded, closed track of a simulated medium, as the tests shape media.

#include <cstdint>

#include "simdrive/Medium.h"

namespace drive_commands::test {

inline simdrive::Track closedTrack(int number, int64_t start, int64_t size, bool audio = false) {
    simdrive::Track t;
    t.number = number;
    t.start = start;
    t.size = size;
    t.recorded = size;
    t.closed = true;
    t.audio = audio;
    return t;
}

} // namespace drive_commands::test
