/*
 * Walks a CArray's shared storage by index, forward or backward, and reads the element at each
 * step at the moment it is asked for.
 */
#include "CArrayEnum.h"

#include "peru/CEndOfEnumError.h"

namespace peru {

CArrayEnum::CArrayEnum(const P<CArray::Storage>& storage, bool reverse)
    : m_storage(storage), m_reverse(reverse) {
    reset();
}

bool CArrayEnum::hasMoreElements() { return m_storage->isValidPosition(m_position); }

int CArrayEnum::getCount() { return m_storage->getCount(); }

PC<IBase> CArrayEnum::nextConst() { return next(); }

// Backward starts at the last index; on empty storage that is -1, so hasMoreElements is false at
// once.
void CArrayEnum::reset() { m_position = m_reverse ? m_storage->getCount() - 1 : 0; }

P<IBase> CArrayEnum::next() {
    // Reading past the end throws instead of returning null.
    if (!hasMoreElements()) throw CEndOfEnumError(this);
    P<IBase> element = (*m_storage)[m_position];
    m_position += m_reverse ? -1 : 1;
    return element;
}

} // namespace peru
