#pragma once
// The platform's library loader, registered for IDynamicLibraryLoader.

#include "peru/CObject.h"
#include "peru/IDynamicLibraryLoader.h"

namespace peru::win32 {

class CDynamicLibraryLoader : public CObject, public IDynamicLibraryLoader {
public:
    P<IDynamicLibrary> load(const String& name) override;
};

} // namespace peru::win32
