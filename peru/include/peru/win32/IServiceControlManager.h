#pragma once
// What CService needs of the machine's service manager. Every operation
// answers 0 or a system error code (1060 for a service that does not exist,
// 5 for a refused request, 1722 when the manager cannot be reached). Services
// are named as the caller names them; the manager maps names to its own.

#include <cstdint>
#include <vector>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru::win32 {

struct ServiceStatus {
    int32_t state = 0;
    // How long the service expects its pending step to take, in milliseconds.
    uint32_t waitHint = 0;
};

class IServiceControlManager : public virtual IBase {
public:
    virtual int32_t connect() = 0;
    virtual void disconnect() = 0;
    // Checks that the service exists; forControl asks for the right to start
    // and stop it as well.
    virtual int32_t openService(const String& name, bool forControl) = 0;
    virtual int32_t queryStatus(const String& name, ServiceStatus& status) = 0;
    virtual int32_t startService(const String& name) = 0;
    // Sends the stop request without waiting for the service to stop.
    virtual int32_t stopService(const String& name) = 0;
    // The services that depend on this one and are not stopped.
    virtual int32_t listActiveDependants(const String& name, std::vector<String>& names) = 0;
};

} // namespace peru::win32
