#pragma once
// One thread-local slot of the operating system: each thread reads back the
// pointer-sized word it stored; a thread that never stored one reads null.

#include "peru/IBase.h"

namespace peru {

class ISimpleThreadLocalStorage : public virtual IBase {
public:
    virtual void setValue(void* value) = 0;
    virtual void* getValue() const = 0;
};

} // namespace peru
