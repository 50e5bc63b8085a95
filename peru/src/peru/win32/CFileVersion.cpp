/*
 * Splits two 32-bit version words into four 16-bit parts; for example 0x00050002 and 0x00030001
 * give 5.2.3.1.
 */
#include "peru/win32/CFileVersion.h"

namespace peru::win32 {

CFileVersion::CFileVersion(uint32_t mostSignificant, uint32_t leastSignificant)
    : CVersion(static_cast<int32_t>(mostSignificant >> 16), static_cast<int32_t>(mostSignificant & 0xFFFF),
               static_cast<int32_t>(leastSignificant >> 16), static_cast<int32_t>(leastSignificant & 0xFFFF)) {}

} // namespace peru::win32
