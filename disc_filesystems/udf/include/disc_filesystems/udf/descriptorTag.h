#pragma once

// Descriptor tags: the CRC-ITU-T of ECMA-167, the tag checksum, and the steps
// that start a tag when a descriptor is written, finish it once its block is
// known and check it when a descriptor is read back.

#include <cstddef>
#include <cstdint>

namespace fs::udf {

struct Tag;

// CRC-ITU-T (x^16 + x^12 + x^5 + 1, initial value 0, bits not reflected, no
// final inversion), continuing from crc.
uint16_t computeCrc(const void* data, size_t length, uint16_t crc = 0);

// Sum modulo 256 of tag bytes 0-3 and 5-15.
uint8_t computeTagChecksum(const Tag& tag);

// Writes a fresh tag: identifier, version, serial number and CRC length;
// checksum, CRC and location stay 0 until the tag is finished.
void initialiseTag(Tag& tag, uint16_t identifier, uint16_t descriptorVersion,
                   uint16_t serialNumber, uint16_t crcLength);

// Records the location, then the CRC over the CRC length behind the tag, then
// the checksum, so that the checksum covers both. The descriptor must hold at
// least 16 + CRC length bytes.
void finishTag(void* descriptor, uint32_t location);

// A tag read from the medium is sound when its checksum matches, its CRC
// length fits into the available bytes behind the tag, and its CRC matches.
// The identifier is the caller's to check.
bool checkTag(const void* descriptor, size_t available);

}  // namespace fs::udf
