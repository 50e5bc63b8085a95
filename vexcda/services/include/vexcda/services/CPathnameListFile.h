#pragma once
// A list of paths read from a list file: UTF-16 text starting with a
// byte-order mark (a swapped one means every code unit is swapped), one path
// a line, each trimmed at both ends, empty lines dropped. A line holding a
// NUL is dropped too: no path carries one.

#include <vector>

#include <mfc/CString.h>

class CPathnameListFile {
public:
    // True when the whole file could be read; the entries of an earlier load
    // are replaced either way.
    bool Load(const CString& path);
    int Count() const { return static_cast<int>(m_entries.size()); }
    // Entry index; empty for an index out of range.
    CString Entry(int index) const;

private:
    std::vector<CString> m_entries;
};
