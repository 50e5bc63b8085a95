/*
 * Wraps a parent enumerator and reports each of its slices in window coordinates. settle moves the
 * parent past slices lying outside the window and caches the clipped start and count of the first
 * one that overlaps. Validity, flags and tag come straight from the parent, so getFirst and
 * getCount report -1 and 0 once the parent is exhausted.
 */
#include "CWindowedEnum.h"

#include <algorithm>

namespace fs {

CWindowedEnum::CWindowedEnum(std::unique_ptr<IBlockBuffer::IEnum> parent, int64_t offset, int64_t length)
    : m_parent(std::move(parent)), m_offset(offset), m_length(length) {
    settle();
}

int64_t CWindowedEnum::getFirst() const {
    return isValid() ? m_first : -1;
}

int64_t CWindowedEnum::getCount() const {
    return isValid() ? m_count : 0;
}

uint16_t CWindowedEnum::getFlags() const {
    return m_parent->getFlags();
}

BlockTag CWindowedEnum::getTag() const {
    return m_parent->getTag();
}

bool CWindowedEnum::isValid() const {
    return m_parent->isValid();
}

void CWindowedEnum::reset() {
    m_parent->reset();
    settle();
}

bool CWindowedEnum::next() {
    if (m_parent->next())
        settle();
    return isValid();
}

void CWindowedEnum::settle() {
    for (; m_parent->isValid(); m_parent->next()) {
        int64_t first = m_parent->getFirst() - m_offset;
        int64_t count = m_parent->getCount();
        // A slice that starts before the window loses its leading part: with offset 100, a parent
        // slice at 95 of 10 blocks becomes first 0, count 5.
        if (first < 0) {
            count += first;
            first = 0;
        }
        count = std::min(count, m_length - first);
        if (count > 0) {
            m_first = first;
            m_count = count;
            return;
        }
    }
}

}  // namespace fs
