/*
 * Steps through a slice map and stops only at slices that pass the tag and mask filters. settle()
 * runs after construction, after reset() and after each next(), so the position always rests on a
 * matching slice or on the map's end. At the end, the getters answer -1, 0 or null.
 */
#include "CSliceEnum.h"

namespace fs {

CSliceEnum::CSliceEnum(const CBlockBuffer::SliceMap& map, BlockTag tag, uint16_t mask)
    : m_map(map), m_current(map.begin()), m_tag(tag), m_mask(mask) {
    settle();
}

int64_t CSliceEnum::getFirst() const {
    return isValid() ? m_current->first.first : -1;
}

int64_t CSliceEnum::getCount() const {
    // Bounds are inclusive: first 10 and last 12 give 3.
    return isValid() ? m_current->first.last - m_current->first.first + 1 : 0;
}

uint16_t CSliceEnum::getFlags() const {
    return isValid() ? m_current->second->flags : 0;
}

BlockTag CSliceEnum::getTag() const {
    return isValid() ? m_current->second->tag : nullptr;
}

bool CSliceEnum::isValid() const {
    return m_current != m_map.end();
}

void CSliceEnum::reset() {
    m_current = m_map.begin();
    settle();
}

bool CSliceEnum::next() {
    if (isValid()) {
        ++m_current;
        settle();
    }
    return isValid();
}

bool CSliceEnum::matches() const {
    const CBlockBuffer::SSliceValue* value = m_current->second;
    if (m_tag && value->tag != m_tag)
        return false;
    return m_mask == 0 || (value->flags & m_mask) != 0;
}

void CSliceEnum::settle() {
    while (m_current != m_map.end() && !matches())
        ++m_current;
}

}  // namespace fs
