#pragma once
// Makes pipe servers and clients. The process-wide manager is
// getGlobalObject<IPipeManager>().

#include "peru/IBase.h"
#include "peru/IPipeClient.h"
#include "peru/IPipeServer.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IPipeManager : public virtual IBase {
public:
    // A new server, not started.
    virtual P<IPipeServer> createServer(const String& name) = 0;
    // A new client, not connected.
    virtual P<IPipeClient> createClient(const String& name) = 0;
};

template <>
P<IPipeManager>& createGlobalObject<IPipeManager>(P<IPipeManager>& object);

} // namespace peru
