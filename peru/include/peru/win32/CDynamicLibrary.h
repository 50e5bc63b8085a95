#pragma once
// A library loaded with dlopen and freed with one dlclose when the object
// goes. A bare name of a library our Win32 layer provides ("msimg32.dll")
// is a virtual module of that layer and opens no file. Other Windows library
// names are mapped to shared objects: "X.dll" loads libX.so (or X.so) from
// the program's folder first, then by the system's search; a path ending in
// "X.dll" loads libX.so (or X.so) beside it.

#include "peru/CObject.h"
#include "peru/IDynamicLibrary.h"
#include "peru/win32/IWin32DynamicLibrary.h"

namespace peru::win32 {

class CDynamicLibrary : public CObject, public IWin32DynamicLibrary, public IDynamicLibrary {
public:
    // Loads the library; isLoaded() tells whether that worked.
    explicit CDynamicLibrary(const String& name);
    // Takes over a handle of dlopen: the object owns that one load.
    explicit CDynamicLibrary(HMODULE handle);
    ~CDynamicLibrary() override;

    FunctionPointer getSymbol(const String& name) override;
    bool isLoaded() override;
    HMODULE getHandle() override;

private:
    void* m_handle = nullptr;
    HMODULE m_virtualModule = nullptr;
};

} // namespace peru::win32
