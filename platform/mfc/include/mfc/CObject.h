#pragma once
// The root of MFC's classes and its run-time class information: the class
// name, the base class and, for DYNCREATE classes, a factory. Not to be
// confused with peru::CObject.

#include <win32/types.h>

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; null for a class without DYNCREATE.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(className) (&className::class##className)

#define DECLARE_DYNAMIC(className)            \
public:                                       \
    static const CRuntimeClass class##className; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(className) \
    DECLARE_DYNAMIC(className)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, factory)                                       \
    const CRuntimeClass className::class##className = {#className, static_cast<int>(sizeof(className)), 0xFFFF, \
                                                        factory, RUNTIME_CLASS(baseClassName)};                 \
    const CRuntimeClass* className::GetRuntimeClass() const { return RUNTIME_CLASS(className); }

#define IMPLEMENT_DYNAMIC(className, baseClassName) AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, nullptr)

#define IMPLEMENT_DYNCREATE(className, baseClassName)            \
    CObject* className::CreateObject() { return new className; } \
    AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, &className::CreateObject)

// The object as the class when it is one, else null.
#define DYNAMIC_DOWNCAST(className, object) \
    (AfxDynamicDownCast(RUNTIME_CLASS(className), (object)) ? static_cast<className*>(object) : nullptr)

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

inline bool AfxDynamicDownCast(const CRuntimeClass* runtimeClass, const CObject* object) {
    return object && object->IsKindOf(runtimeClass);
}
