#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vlmx {

// The file-system names a project volume gives its project's file-system
// object for the volume's flags, in this order: "Joliet" (0x8); one of
// "ISO9660-Level 1" (0x1), "ISO9660-Level 2" (0x2) or "Romeo" (0x4); the UDF
// name; "DiscTypeAppropriate.Primary" (0x1000000) and
// "DiscTypeAppropriate.Secondary" (0x2000000). A single UDF revision bit
// (0x80 for 1.02 up to 0x1000 for 2.60) names its revision ("UDF 2.00"), so
// that the revision the user chose is kept; several give "UDF" and the
// creator chooses by disc type.
std::vector<std::string> filesystemNamesOfFlags(uint32_t flags);

}  // namespace vlmx
