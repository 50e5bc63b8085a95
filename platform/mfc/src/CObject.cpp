/*
 * Runtime class information: each CRuntimeClass points to its base, and IsKindOf walks that chain
 * comparing pointers. CObject is the root, with no base and no factory, so CreateObject gives null
 * for it.
 */
#include <mfc/CObject.h>

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* current = this; current; current = current->m_pBaseClass) {
        if (current == base) return TRUE;
    }
    return FALSE;
}
