/*
 * Opens TCP connections for CTCPAddress end points only, making sure the global CWSAStartup exists
 * first.
 */
#include "peru/net/win32/CTCPConnectionFactory.h"

#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/net/CTCPAddress.h"
#include "peru/net/win32/CWSAStartup.h"
#include "CTCPConnection.h"

namespace peru::net::win32 {

CTCPConnectionFactory::CTCPConnectionFactory() {
    getGlobalObject<CWSAStartup>();
}

P<IConnection> CTCPConnectionFactory::tryOpenConnection(const INetAddress& address, int32_t, int32_t) {
    // Any other kind of address gives null; the two int32_t arguments are not used.
    const CTCPAddress* endPoint = tryCast<CTCPAddress>(&address);
    if (!endPoint) return nullptr;
    // The connect may still be under way when this returns; a failure shows up on the first read
    // or write.
    return createObject<CTCPConnection>(__FILE__, __LINE__, *endPoint);
}

} // namespace peru::net::win32
