#pragma once
// Makes the framework's mutexes. The core uses only createMutex.

#include "peru/IBase.h"
#include "peru/IMutex.h"
#include "peru/P.h"

namespace peru {

class IMutexFactory : public virtual IBase {
public:
    virtual P<IMutex> createMutex() = 0;
    // A mutex shared by every process of the user under the given name.
    virtual P<IMutex> createGlobalMutex(const String& name) = 0;
};

} // namespace peru
