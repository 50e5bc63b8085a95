#pragma once
// Big-endian fields of command blocks and drive answers, and a byte move that
// is safe for overlapping areas.

#include <cstddef>
#include <cstdint>

namespace drive_commands {

uint32_t ReadBigEndian16(const uint8_t* bytes);
uint32_t ReadBigEndian24(const uint8_t* bytes);
// The four bytes as a signed 32-bit number.
int32_t ReadBigEndian32(const uint8_t* bytes);

// Store the low 2, 3 or 4 bytes of the value, most significant first.
void WriteBigEndian16(uint8_t* bytes, uint32_t value);
void WriteBigEndian24(uint8_t* bytes, uint32_t value);
void WriteBigEndian32(uint8_t* bytes, uint32_t value);

// Copies n bytes also when the areas overlap: forwards when the destination
// lies before the source, backwards when after, nothing when they are the same.
void MoveBytes(void* destination, const void* source, size_t n);

}  // namespace drive_commands
