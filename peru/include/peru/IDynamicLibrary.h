#pragma once
// A loaded library whose entry points are looked up by name. The library
// stays loaded as long as the object lives.

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IDynamicLibrary : public virtual IBase {
public:
    // Callers cast it to the entry point's real type.
    using FunctionPointer = void (*)();

    // Null when the library has no such entry point.
    virtual FunctionPointer getSymbol(const String& name) = 0;
    virtual bool isLoaded() = 0;
};

} // namespace peru
