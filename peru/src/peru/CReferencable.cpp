/*
 * Implements intrusive reference counting, where the object deletes itself when the last reference
 * is released.
 */
#include "peru/CReferencable.h"

#include "peru/atomic.h"

namespace peru {

void CReferencable::addRef() {
    atomicIncrement(m_refCount);
}

void CReferencable::release() {
    if (atomicDecrement(m_refCount)) return;
    // The count is set to a marker value before destroy, so the object is recognisably being torn
    // down.
    m_refCount = DESTROYING_COUNT;
    destroy();
}

void CReferencable::destroy() {
    delete this;
}

} // namespace peru
