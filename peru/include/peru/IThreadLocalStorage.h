#pragma once
// A thread-local slot of the framework: each thread sees its own integer and
// its own object in it. A thread that never set anything reads 0 and null.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IThreadLocalStorage : public virtual IBase {
public:
    virtual void setValue(int value) = 0;
    virtual int getValue() = 0;
    // Takes a reference to the object and releases the thread's previous one.
    virtual void setObject(const P<IBase>& object) = 0;
    // The calling thread's object without a reference.
    virtual IBase* getObject() = 0;
};

} // namespace peru
