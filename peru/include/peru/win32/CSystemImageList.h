#pragma once
// The process's "system image list": the numbers of "winsysicon:N" URIs, each
// standing for a list of freedesktop icon names to try in order. The first
// entries are fixed (0 unknown file, 1 document, 2 program, 3 folder, 4 open
// folder); other name lists are numbered as they are first asked for.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace peru::win32 {

class CSystemImageList {
public:
    static CSystemImageList& getInstance();

    // The number of the name list, added when new.
    int32_t getIndex(const std::vector<std::string>& iconNames);
    // The names of a number; empty for an unknown number.
    std::vector<std::string> getIconNames(int32_t index) const;

private:
    CSystemImageList();

    mutable std::mutex m_lock;
    std::vector<std::vector<std::string>> m_entries;  // guarded by m_lock
};

} // namespace peru::win32
