#pragma once
#include <cstdint>

// Writers of the numeric fields of ECMA-119 records: little-endian,
// big-endian, and the both-byte-order form (little-endian copy first).
namespace isoFields {

inline void writeLE16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeBE16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

inline void writeLE32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void writeBE32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * (3 - i)));
}

inline void writeBoth32(uint8_t* at, uint32_t value) {
    writeLE32(at, value);
    writeBE32(at + 4, value);
}

inline int64_t roundUpToSector(int64_t bytes) {
    return (bytes + 2047) / 2048 * 2048;
}

}  // namespace isoFields
