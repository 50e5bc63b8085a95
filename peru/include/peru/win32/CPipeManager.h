#pragma once
// The platform's pipe manager, registered for IPipeManager.

#include "peru/CObject.h"
#include "peru/IPipeManager.h"

namespace peru::win32 {

class CPipeManager : public CObject, public IPipeManager {
public:
    P<IPipeServer> createServer(const String& name) override;
    P<IPipeClient> createClient(const String& name) override;
};

} // namespace peru::win32
