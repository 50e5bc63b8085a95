#pragma once
// Told by a started pipe server about its connections. Calls come with the
// server's lock held: a listener must not wait for a thread that needs it.

#include "peru/IBase.h"
#include "peru/IPipeClient.h"

namespace peru {

class IPipeServerListener : public virtual IBase {
public:
    virtual void onClientConnected(IBase* server, IPipeClient* client) = 0;
    virtual void onClientDisconnected(IBase* server, IPipeClient* client) = 0;
    // Data waits on a connection that has no attachment (no reader of its own).
    virtual void onDataAvailable(IBase* server, IPipeClient* client) = 0;
};

} // namespace peru
