#pragma once
// Chunk identifiers are four bytes in reading order, taken as a little-endian
// 32-bit value: "VERS" is 0x53524556.

#include <cstdint>

namespace chf {

constexpr uint32_t makeChunkId(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

} // namespace chf
