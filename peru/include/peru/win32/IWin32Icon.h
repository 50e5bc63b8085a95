#pragma once
// The platform face of an icon: its icon handle and who destroys it.

#include <win32/types.h>

#include "peru/IIcon.h"

namespace peru::win32 {

class IWin32Icon : public IIcon {
public:
    virtual void setOwnsHandle(bool ownsHandle) = 0;
    virtual bool ownsHandle() = 0;
    virtual HICON getHandle() = 0;
};

} // namespace peru::win32
