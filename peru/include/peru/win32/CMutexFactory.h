#pragma once
// Makes the framework's mutexes: recursive locks of the process and named
// locks shared by every process of the user.

#include "peru/CObject.h"
#include "peru/IMutexFactory.h"

namespace peru::win32 {

class CMutexFactory : public CObject, public IMutexFactory {
public:
    P<IMutex> createMutex() override;
    P<IMutex> createGlobalMutex(const String& name) override;
};

} // namespace peru::win32
