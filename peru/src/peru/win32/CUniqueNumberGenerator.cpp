/*
 * Produces 64-bit numbers from fresh GUIDs, one at a time under a mutex, and supplies the global
 * IUniqueNumberGenerator.
 */
#include "peru/win32/CUniqueNumberGenerator.h"

#include "peru/CMutexLock.h"
#include "peru/createObject.h"
#include "peru/win32/CGUID.h"

namespace peru {

template <>
P<IUniqueNumberGenerator>& createGlobalObject<IUniqueNumberGenerator>(P<IUniqueNumberGenerator>& object) {
    object = createObject<win32::CUniqueNumberGenerator>("CGlobalObjFactory", 56);
    return object;
}

const P<IUniqueNumberGenerator>& getUniqueNumberGenerator() {
    return getGlobalObject<IUniqueNumberGenerator>();
}

} // namespace peru

namespace peru::win32 {

CUniqueNumberGenerator::CUniqueNumberGenerator() : m_mutex(createMutex()) {}

int64_t CUniqueNumberGenerator::getUniqueNumber() {
    CMutexLock lock(m_mutex);
    const GUID guid = CGUID().getGUID();
    uint64_t number = 0;
    // Only the eight Data4 bytes are used: Data4[7] becomes the highest byte and Data4[0] the
    // lowest, so the signed result is negative when Data4[7] has its top bit set.
    for (int i = 7; i >= 0; --i) number = (number << 8) | guid.Data4[i];
    return static_cast<int64_t>(number);
}

} // namespace peru::win32
