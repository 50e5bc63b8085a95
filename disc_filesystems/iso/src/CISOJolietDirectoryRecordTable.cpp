#include "disc_filesystems/iso/CISOJolietDirectoryRecordTable.h"

#include <algorithm>
#include <cstring>

bool CISOJolietDirectoryRecordTable::collectChildren(vlmx::INameConverter* converter,
                                                     std::vector<ChildEntry>& entries, bool directoriesOnly) {
    if (!enumerateChildren(converter, entries, directoriesOnly))
        return false;
    // Big-endian UCS-2 compared byte by byte as unsigned values, a prefix
    // first, is the order of the code units.
    std::stable_sort(entries.begin(), entries.end(), [](const ChildEntry& a, const ChildEntry& b) {
        const size_t common = std::min(a.identifier.size(), b.identifier.size());
        const int order = common == 0 ? 0 : std::memcmp(a.identifier.data(), b.identifier.data(), common);
        return order != 0 ? order < 0 : a.identifier.size() < b.identifier.size();
    });
    return true;
}
