#pragma once
// The keyboard service: translates between the framework's key codes and key
// names and answers whether a key is down. Key codes are int32: a positive
// code is the character of the key ('0'..'9', 'a'..'z'), a negative code
// names a special key (Escape is 27, Enter -1, Control -2, F1 -31 ...), and 0
// means no key. A process-wide object reached through getKeyboardManager().

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IKeyboardManager : public virtual IBase {
public:
    // The key's state as of the input the calling thread has read; false for
    // a code that names no physical key.
    virtual bool isKeyDown(int32_t code) = 0;
    // Whether the key state can be asked at all.
    virtual bool isAvailable() = 0;
    // The key's physical state at the time of the call.
    virtual bool isKeyDownNow(int32_t code) = 0;
    // "" for 0, the table name of a named key, the one character of any other
    // positive code, and the null string for an unknown negative code.
    virtual String getKeyName(int32_t code) = 0;
    // The code of a table name, else the code point of a one-character name,
    // else 0.
    virtual int32_t getKeyCode(const String& name) = 0;
};

template <>
P<IKeyboardManager>& createGlobalObject<IKeyboardManager>(P<IKeyboardManager>& object);

// The process-wide keyboard manager, made on first use.
const P<IKeyboardManager>& getKeyboardManager();

} // namespace peru
