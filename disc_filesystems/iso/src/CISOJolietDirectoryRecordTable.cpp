#include "disc_filesystems/iso/CISOJolietDirectoryRecordTable.h"

#include <algorithm>

bool CISOJolietDirectoryRecordTable::collectChildren(vlmx::INameConverter* converter,
                                                     std::vector<ChildEntry>& entries, bool directoriesOnly) {
    if (!enumerateChildren(converter, entries, directoriesOnly))
        return false;
    // Big-endian UCS-2 compared byte by byte as unsigned values, a prefix
    // first, is the order of the code units.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ChildEntry& a, const ChildEntry& b) { return a.identifier < b.identifier; });
    return true;
}
