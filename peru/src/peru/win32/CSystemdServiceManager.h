#pragma once
// The service manager of a Linux machine: systemd on the system bus. Windows
// service names map to units ("ShellHWDetection" is udisks2, which reports
// media changes); a name with a unit suffix is used as it is. Without a
// system bus every request fails with 1722 (the server is unavailable).

#include "peru/CObject.h"
#include "peru/win32/IServiceControlManager.h"

struct sd_bus;

namespace peru::win32 {

class CSystemdServiceManager : public CObject, public virtual IServiceControlManager {
public:
    CSystemdServiceManager() = default;
    ~CSystemdServiceManager() override;
    CSystemdServiceManager(const CSystemdServiceManager&) = delete;
    CSystemdServiceManager& operator=(const CSystemdServiceManager&) = delete;

    int32_t connect() override;
    void disconnect() override;
    int32_t openService(const String& name, bool forControl) override;
    int32_t queryStatus(const String& name, ServiceStatus& status) override;
    int32_t startService(const String& name) override;
    int32_t stopService(const String& name) override;
    int32_t listActiveDependants(const String& name, std::vector<String>& names) override;

    // The systemd unit of a service name.
    static String unitName(const String& serviceName);
    // The service state of a unit's ActiveState text; 0 for an unknown text.
    static int32_t stateOfActiveState(const String& activeState);

private:
    sd_bus* m_bus = nullptr;
};

} // namespace peru::win32
