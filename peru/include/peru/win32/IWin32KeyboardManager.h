#pragma once
// The platform side of the keyboard manager: translation between framework
// key codes and Windows virtual-key codes, the neutral key numbering that the
// GUI layer maps its own key events to.

#include <cstdint>

#include "peru/IBase.h"

namespace peru::win32 {

class IWin32KeyboardManager : public virtual IBase {
public:
    // The framework code of a virtual key, 0 when the key has none.
    virtual int32_t getKeyCodeOfVirtualKey(int32_t virtualKey) = 0;
    // The virtual key of a framework code, 0 when the code has none.
    virtual int32_t getVirtualKey(int32_t code) = 0;
};

} // namespace peru::win32
