/*
 * A resolver that declines every URI and, if asked anyway, gives an already finished resolution
 * with no address.
 */
#include "peru/net/win32/CMXNameResolver.h"

#include "peru/ILogManager.h"
#include "peru/createObject.h"
#include "../CFinishedNameResolution.h"

namespace peru::net::win32 {

bool CMXNameResolver::canResolve(const IURI&) {
    return false;
}

P<INetNameResolution> CMXNameResolver::startResolve(const IURI&) {
    // exchange lets only the first call, on any thread, log the warning.
    if (!m_reported.exchange(true)) {
        getLogManager()->logWarning(String("peru.net.win32.CMXNameResolver"), String("not implemented"));
    }
    return createObject<CFinishedNameResolution>(__FILE__, __LINE__, nullptr);
}

} // namespace peru::net::win32
