#pragma once
// The two table-driven codes of the CD sector format (ECMA-130): the EDC
// checksum and the parity accumulator of the Reed-Solomon product code.

#include <cstddef>
#include <cstdint>

namespace drive_commands {

// The EDC of n bytes: the reflected CRC-32 of polynomial D8018001h, starting
// from 0, without a final inversion.
uint32_t ComputeEdc(const uint8_t* bytes, size_t n);

// The two parity bytes (high, low) of the RS code with roots 1 and alpha over
// count bytes at start, start + step, ...
uint16_t ParityAccumulate(const uint8_t* bytes, size_t start, size_t count, size_t step);

// The same over positions taken modulo length, as the Q vectors of a sector
// run diagonally through it. 0 for a length of 0.
uint16_t ParityAccumulateWrapped(const uint8_t* bytes, size_t length, size_t start, size_t count, size_t step);

}  // namespace drive_commands
