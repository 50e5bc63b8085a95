#pragma once
// The system information over a display source and the /proc snapshot. The
// monitor list is read once, on first use, and kept; later changes of the
// screens are not seen by this object.

#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/ISystemInformation.h"
#include "peru/win32/IDisplaySource.h"

namespace peru::win32 {

class CSystemInformation : public CObject, public ISystemInformation {
public:
    // Over the process-wide display source.
    CSystemInformation();
    explicit CSystemInformation(const P<IDisplaySource> &displaySource);
    ~CSystemInformation() override;

    int32_t getMonitorCount() override;
    int32_t getPrimaryMonitor() override;
    int32_t getMonitorAt(int32_t x, int32_t y, bool usePrimaryWhenNone) override;
    // An index outside 0 to count − 1 throws CInvalidArgError.
    void getMonitorRect(int32_t index, int32_t &left, int32_t &top, int32_t &width, int32_t &height) override;
    void getWorkArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) override;
    int32_t getMonitorBitsPerPixel(int32_t index) override;
    int32_t getMonitorDpi(int32_t index) override;
    int32_t getPrimaryMonitorDpi() override;
    P<IArray> getProcessTree() override;
    P<IArray> getProcesses() override;
    P<IArray> getRootProcesses() override;
    bool checkScreenSizeAt(int32_t x, int32_t y, int32_t minWidth, int32_t minHeight, const String &appName,
                           bool showMessage, HWND parent) override;
    bool checkScreenSize(int32_t monitor, int32_t minWidth, int32_t minHeight, const String &appName, bool showMessage,
                         HWND parent) override;

private:
    // Throws CError when the source cannot list the monitors.
    void fetchMonitors();
    const MonitorRecord &monitorAt(int32_t index, const char *method);

    P<IDisplaySource> m_displaySource;
    std::mutex m_lock;
    bool m_monitorsFetched = false;        // guarded by m_lock
    std::vector<MonitorRecord> m_monitors; // guarded by m_lock; fixed once fetched
    int32_t m_primaryMonitor = -1;         // guarded by m_lock
};

} // namespace peru::win32
