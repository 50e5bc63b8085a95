/*
 * Enumerates the shared storage by position. Because the storage is read live, removing entries
 * during enumeration shifts which element comes next.
 */
#include "CConstArrayEnum.h"

#include "peru/CEndOfEnumError.h"

namespace peru {

CConstArrayEnum::CConstArrayEnum(const P<CConstArray::Storage>& storage) : m_storage(storage) {}

bool CConstArrayEnum::hasMoreElements() { return m_storage->isValidPosition(m_position); }

// Returns the total number of entries, not the number still to be read.
int CConstArrayEnum::getCount() { return m_storage->getCount(); }

PC<IBase> CConstArrayEnum::nextConst() {
    // Reading past the last position throws instead of returning null.
    if (!hasMoreElements()) throw CEndOfEnumError(this);
    return (*m_storage)[m_position++];
}

void CConstArrayEnum::reset() { m_position = 0; }

} // namespace peru
