#pragma once
// The platform face of a loaded library: its module handle (a dlopen handle).

#include <win32/types.h>

#include "peru/IBase.h"

namespace peru::win32 {

class IWin32DynamicLibrary : public virtual IBase {
public:
    virtual HMODULE getHandle() = 0;
};

} // namespace peru::win32
