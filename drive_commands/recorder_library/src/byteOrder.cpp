/*
 * Packs and unpacks unsigned big-endian integers of two, three and four bytes at a raw pointer,
 * most significant byte first, and wraps memmove with a guard. Callers must supply enough bytes,
 * since nothing checks bounds.
 */
#include "drive_commands/recorder_library/byteOrder.h"

#include <cstring>

namespace drive_commands {

uint32_t ReadBigEndian16(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 8) | bytes[1];
}

uint32_t ReadBigEndian24(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
}

// The four bytes are put together as unsigned and only then cast, so FF FF FF FE reads as -2
// without shifting into the sign bit.
int32_t ReadBigEndian32(const uint8_t* bytes) {
    const uint32_t value =
        (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    return static_cast<int32_t>(value);
}

void WriteBigEndian16(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

void WriteBigEndian24(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 16);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value);
}

void WriteBigEndian32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

// Overlapping ranges are allowed because memmove is used; identical pointers or a zero length skip
// the call.
void MoveBytes(void* destination, const void* source, size_t n) {
    if (destination == source || n == 0)
        return;
    std::memmove(destination, source, n);
}

}  // namespace drive_commands
