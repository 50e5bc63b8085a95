#pragma once
// Makes the framework's recursive mutexes. Named global mutexes come with the
// rest of the Windows layer.

#include "peru/CObject.h"
#include "peru/IMutexFactory.h"

namespace peru::win32 {

class CMutexFactory : public CObject, public IMutexFactory {
public:
    P<IMutex> createMutex() override;
    P<IMutex> createGlobalMutex(const String& name) override;
};

} // namespace peru::win32
