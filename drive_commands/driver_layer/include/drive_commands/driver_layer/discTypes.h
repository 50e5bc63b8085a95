#pragma once
// The DiscType lookups of the drive layer (0 CD-ROM ... 19 HDDVD-RW, -1
// unknown), answered from the builder's one medium table.

#include <cstdint>

namespace vlmx {
class IString;
}

namespace drive_commands {

// 0 CD, 1 DVD, 2 BD, 3 HDDVD, -1 for any other value.
int32_t DiscFamilyOf(int32_t discType);
// "CD", "DVD", "BD", "HDDVD", "UNKNOWN".
const char* DiscFamilyName(int32_t family);
// The medium name ("DVD-RW (RO)"), "UNKNOWN" for any other value.
const char* DiscTypeName(int32_t discType);
// The medium name as a new engine string (one reference), null without the
// engine.
vlmx::IString* DiscTypeNameObject(int32_t discType);
bool IsReadOnlyDiscType(int32_t discType);
bool IsRewritableDiscType(int32_t discType);
bool IsWritableDiscType(int32_t discType);
// The speed of 1x in KB/s: DVD and HDDVD 1385, BD 4496, CD and unknown 176.
double OneXRate(int32_t discType);

}  // namespace drive_commands
