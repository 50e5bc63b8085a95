#pragma once
#include <cstdint>

namespace vlmx {

// A node time as the engine passes it (16 bytes): the offset from UTC and the
// UTC time in nanoseconds since 1601-01-01. Divided by 100 the time is a
// Windows file time.
struct EngineTime {
    // Marks a time that carries no offset from UTC.
    static constexpr int64_t kNoOffset = static_cast<int64_t>(0xE000000000000001ull);

    int64_t utcOffsetNs;
    int64_t utcNs;
};

static_assert(sizeof(EngineTime) == 16);

}  // namespace vlmx
