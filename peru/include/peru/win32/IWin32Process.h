#pragma once
// The platform face of a started process: its handle, a pidfd that stays
// valid (and keeps the process id from being reused) while the object lives.

#include "peru/IBase.h"

namespace peru::win32 {

class IWin32Process : public virtual IBase {
public:
    virtual int getHandle() = 0;
};

} // namespace peru::win32
