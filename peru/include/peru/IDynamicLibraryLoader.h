#pragma once
// Loads libraries by name or path at run time. The process-wide loader is
// getGlobalObject<IDynamicLibraryLoader>().

#include "peru/IBase.h"
#include "peru/IDynamicLibrary.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IDynamicLibraryLoader : public virtual IBase {
public:
    // Null when the library cannot be loaded; nothing is thrown.
    virtual P<IDynamicLibrary> load(const String& name) = 0;
};

template <>
P<IDynamicLibraryLoader>& createGlobalObject<IDynamicLibraryLoader>(P<IDynamicLibraryLoader>& object);

} // namespace peru
