#pragma once
// The GUID as the system's 16-byte structure, for code that passes it on.

#include <win32/types.h>

#include "peru/IGUID.h"

namespace peru::win32 {

class IWin32GUID : public virtual IGUID {
public:
    virtual GUID getGUID() const = 0;
};

} // namespace peru::win32
