#pragma once
// MFC's drawing objects: each owns its handle and deletes it with itself;
// FromHandle gives a temporary object that does not own it.

#include <win32/types.h>
#include <win32/wingdi.h>

#include <mfc/CObject.h>

class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ object);
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    BOOL CreateStockObject(int index);
};

// A temporary object of the class for the handle, kept until the thread next
// goes idle; it does not own the handle. Null for null.
CGdiObject* afxKeepTemporaryGdiObject(HGDIOBJ object, CGdiObject* (*make)(), bool (*isOfClass)(const CGdiObject*));

template <class T>
T* afxTemporaryGdiObject(HGDIOBJ object) {
    return static_cast<T*>(afxKeepTemporaryGdiObject(
        object, [] { return static_cast<CGdiObject*>(new T); },
        [](const CGdiObject* made) { return dynamic_cast<const T*>(made) != nullptr; }));
}
