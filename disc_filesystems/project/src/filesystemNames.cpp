/*
 * Turns flag bits into display names in a fixed order: Joliet first, then one ISO 9660 name (Level
 * 1 wins over Level 2, and Level 2 over Romeo), then UDF, then the two disc-type-appropriate
 * names.
 */
#include "disc_filesystems/project/filesystemNames.h"

#include <bit>

namespace vlmx {
namespace {

struct Revision {
    uint32_t bit;
    const char* name;
};

constexpr Revision kUdfRevisions[] = {
    {0x80, "UDF 1.02"},  {0x100, "UDF 1.50"}, {0x200, "UDF 2.00"},
    {0x400, "UDF 2.01"}, {0x800, "UDF 2.50"}, {0x1000, "UDF 2.60"},
};
constexpr uint32_t kUdfBits = 0x1F80;

}  // namespace

std::vector<std::string> filesystemNamesOfFlags(uint32_t flags) {
    std::vector<std::string> names;
    if (flags & 0x8)
        names.emplace_back("Joliet");
    if (flags & 0x1)
        names.emplace_back("ISO9660-Level 1");
    else if (flags & 0x2)
        names.emplace_back("ISO9660-Level 2");
    else if (flags & 0x4)
        names.emplace_back("Romeo");
    const uint32_t udf = flags & kUdfBits;
    // Several UDF bits give plain "UDF", and then no single revision equals the masked value, so
    // no revision name is added; 0x180 gives just "UDF".
    if (std::popcount(udf) > 1)
        names.emplace_back("UDF");
    for (const Revision& revision : kUdfRevisions)
        if (udf == revision.bit)
            names.emplace_back(revision.name);
    if (flags & 0x1000000)
        names.emplace_back("DiscTypeAppropriate.Primary");
    if (flags & 0x2000000)
        names.emplace_back("DiscTypeAppropriate.Secondary");
    return names;
}

}  // namespace vlmx
