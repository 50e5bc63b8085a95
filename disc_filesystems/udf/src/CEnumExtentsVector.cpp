/*
 * Steps an index along a vector of extents, never past its size; while the index is not valid,
 * current returns a shared default-constructed extent instead of indexing.
 */
#include "disc_filesystems/udf/CEnumExtentsVector.h"

namespace fs::udf {

bool CEnumExtentsVector::next()
{
    if (m_index < m_extents.size())
        ++m_index;
    return isValid();
}

const CEnumExtentsVector::SExtent& CEnumExtentsVector::current() const
{
    static const SExtent kNone{};
    return isValid() ? m_extents[m_index] : kNone;
}

}  // namespace fs::udf
