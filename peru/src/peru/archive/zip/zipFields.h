#pragma once
// The little-endian fields of zip headers and records.
#include <cstdint>

namespace peru::archive::zip {

inline uint16_t get16(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }
inline uint32_t get32(const uint8_t* bytes) { return uint32_t(get16(bytes)) | uint32_t(get16(bytes + 2)) << 16; }
inline uint64_t get64(const uint8_t* bytes) { return uint64_t(get32(bytes)) | uint64_t(get32(bytes + 4)) << 32; }

} // namespace peru::archive::zip
