/*
 * Encodes and decodes 64-bit signed and 32-bit unsigned integers in byte arrays, least significant
 * byte first; the caller supplies at least 8 or 4 bytes. Signed values pass through uint64_t, so
 * shifts stay defined for negative numbers and the bit pattern round-trips.
 */
#pragma once
// The chunk file's integers are little-endian whatever the machine.

#include <cstdint>

namespace chf {

inline void putInt64(uint8_t* bytes, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    // For example, 0x0102 becomes the bytes 02 01 00 00 00 00 00 00.
    for (int index = 0; index < 8; ++index) bytes[index] = static_cast<uint8_t>(bits >> (8 * index));
}

inline int64_t getInt64(const uint8_t* bytes) {
    uint64_t bits = 0;
    for (int index = 0; index < 8; ++index) bits |= static_cast<uint64_t>(bytes[index]) << (8 * index);
    return static_cast<int64_t>(bits);
}

inline void putUInt32(uint8_t* bytes, uint32_t value) {
    for (int index = 0; index < 4; ++index) bytes[index] = static_cast<uint8_t>(value >> (8 * index));
}

inline uint32_t getUInt32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int index = 0; index < 4; ++index) value |= static_cast<uint32_t>(bytes[index]) << (8 * index);
    return value;
}

} // namespace chf
