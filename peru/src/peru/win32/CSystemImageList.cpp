/*
 * Hands out integer indexes for lists of icon names from one shared instance. A list gets the
 * position of its first equal entry, or is appended and gets the new last position. An index maps
 * back to its list. Every lookup and append holds the mutex, and entries are never removed, so a
 * handed-out index stays valid.
 */
#include "peru/win32/CSystemImageList.h"

#include <algorithm>

namespace peru::win32 {

CSystemImageList& CSystemImageList::getInstance() {
    static CSystemImageList instance;
    return instance;
}

// Seeds indexes 0 to 4. A lookup must match every name in order, so only the two-name list gets
// index 4.
CSystemImageList::CSystemImageList()
    : m_entries{{"application-x-generic"},
                {"text-x-generic"},
                {"application-x-executable"},
                {"folder"},
                {"folder-open", "folder"}} {}

int32_t CSystemImageList::getIndex(const std::vector<std::string>& iconNames) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = std::find(m_entries.begin(), m_entries.end(), iconNames);
    if (found != m_entries.end()) return static_cast<int32_t>(found - m_entries.begin());
    m_entries.push_back(iconNames);
    return static_cast<int32_t>(m_entries.size() - 1);
}

std::vector<std::string> CSystemImageList::getIconNames(int32_t index) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return {};
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace peru::win32
