/*
 * Rewrites the LOOP chunks of an MNG byte stream in place so that nested loop counts multiply to
 * at most maxIterations. The CRC of each changed chunk is recomputed. Data without the MNG
 * signature is left alone.
 */
#include "mngLoopLimit.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace peru::gui::format::mng::detail {

namespace {

constexpr uint8_t MNG_SIGNATURE[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t getBE32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

void putBE32(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

struct OpenLoop {
    uint8_t level;
    uint64_t count;
};

// A loop at the given nesting level ends every open loop at that level or deeper.
void closeLoops(std::vector<OpenLoop>& open, uint8_t level) {
    while (!open.empty() && open.back().level >= level) open.pop_back();
}

}  // namespace

void limitLoopIterations(uint8_t* data, size_t size, uint64_t maxIterations) {
    if (size < 8 || std::memcmp(data, MNG_SIGNATURE, 8) != 0) return;
    std::vector<OpenLoop> open;
    // Each chunk is 4 length bytes, 4 type bytes, the body and a 4-byte CRC; a length running past
    // the data stops the walk.
    for (size_t at = 8; size - at >= 12;) {
        const uint32_t length = getBE32(data + at);
        if (length > size - at - 12) return;
        uint8_t* type = data + at + 4;
        uint8_t* body = type + 4;
        if (std::memcmp(type, "LOOP", 4) == 0 && length >= 5) {
            closeLoops(open, body[0]);
            uint64_t outer = 1;
            // This is the product of the enclosing counts, each taken as at least 1 and capped at
            // maxIterations so it cannot overflow.
            for (const OpenLoop& loop : open) outer = std::min(outer * std::max<uint64_t>(loop.count, 1), maxIterations);
            // With maxIterations 1000 inside a loop of 10, 100 are allowed, so a count of 5000
            // becomes 100.
            const uint64_t allowed = std::max<uint64_t>(maxIterations / outer, 1);
            bool changed = false;
            // The count, and the minimum and maximum of a loop with a
            // termination condition.
            for (size_t field : {size_t(1), size_t(6), size_t(10)}) {
                if (field + 4 > length) break;
                if (getBE32(body + field) > allowed) {
                    putBE32(body + field, uint32_t(allowed));
                    changed = true;
                }
            }
            open.push_back({body[0], std::min<uint64_t>(getBE32(body + 1), allowed)});
            // The CRC covers the type and body and sits right after the body.
            if (changed) putBE32(body + length, uint32_t(crc32(0, type, uInt(length + 4))));
        } else if (std::memcmp(type, "ENDL", 4) == 0 && length >= 1) {
            closeLoops(open, body[0]);
        }
        at += size_t(length) + 12;
    }
}

}  // namespace peru::gui::format::mng::detail
