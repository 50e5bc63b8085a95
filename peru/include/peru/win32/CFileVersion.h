#pragma once
// The file version of an executable or library from the two 32-bit words of
// its version resource: major.minor from the most significant word,
// build.revision from the least significant one.

#include <cstdint>

#include "peru/CVersion.h"

namespace peru::win32 {

class CFileVersion : public CVersion {
public:
    CFileVersion(uint32_t mostSignificant, uint32_t leastSignificant);
};

} // namespace peru::win32
