#pragma once
// Sees the messages of the system's thread before they are translated and
// dispatched; answering true consumes the message.

#include <win32/winuser.h>

#include "peru/IBase.h"

namespace peru::win32 {

class IWin32SystemMessageHandler : public virtual IBase {
public:
    virtual bool handleSystemMessage(MSG* message) = 0;
};

} // namespace peru::win32
