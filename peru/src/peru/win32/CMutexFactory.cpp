/*
 * Hands out mutex objects: the factory's createMutex and the free createMutex both build a
 * process-local CMutexImpl, while createGlobalMutex builds a CGlobalMutexImpl from the given name.
 */
#include "peru/win32/CMutexFactory.h"

#include "peru/createObject.h"
#include "peru/win32/CGlobalMutexImpl.h"
#include "peru/win32/CMutexImpl.h"

namespace peru::win32 {

P<IMutex> CMutexFactory::createMutex() {
    return createObject<CMutexImpl>("CMutexFactory", __LINE__);
}

P<IMutex> CMutexFactory::createGlobalMutex(const String& name) {
    return createObject<CGlobalMutexImpl>("CMutexFactory", __LINE__, name);
}

} // namespace peru::win32

namespace peru {

P<IMutex> createMutex() {
    return createObject<win32::CMutexImpl>("IMutex", __LINE__);
}

} // namespace peru
