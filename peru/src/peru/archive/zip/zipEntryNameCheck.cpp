/*
 * Flags entries whose extraction could leave its target folder. These are names that are absolute,
 * start with a drive letter, contain a ".." segment under either separator, or hold a NUL, and
 * symbolic links made on Unix.
 */
#include "zipEntryNameCheck.h"

#include <cctype>

namespace peru::archive::zip {

namespace {

constexpr uint64_t HOST_UNIX = 3;
constexpr uint64_t MODE_TYPE_MASK = 0170000;
constexpr uint64_t MODE_LINK = 0120000;

} // namespace

bool isUnsafeEntryName(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('\0') != std::string::npos) return true;
    if (name.front() == '/' || name.front() == '\\') return true;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
    size_t start = 0;
    // The condition uses <= so the segment after the last separator is checked too: in "a/.." it
    // runs from 2 to the end.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isLinkEntry(uint64_t versionMadeBy, uint64_t externalAttributes) {
    // The host sits in the high byte of "version made by", and the Unix mode sits in the high 16
    // bits of the external attributes.
    return (versionMadeBy >> 8) == HOST_UNIX && ((externalAttributes >> 16) & MODE_TYPE_MASK) == MODE_LINK;
}

} // namespace peru::archive::zip
