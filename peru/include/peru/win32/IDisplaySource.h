#pragma once
// Where the Windows layer learns about screens: the monitors of the virtual
// desktop, the work area, the display devices with their modes, and the
// message box shown over them. The GUI layer installs a source backed by
// its window toolkit; without one the headless source answers.

#include <cstdint>
#include <optional>
#include <vector>

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/displayRecords.h"

namespace peru::win32 {

class IDisplaySource : public virtual IBase {
public:
    // nullopt when the monitors cannot be enumerated.
    virtual std::optional<std::vector<MonitorRecord>> getMonitors() = 0;
    // The primary monitor without panels and task bars.
    virtual WorkAreaRecord getWorkArea() = 0;
    // The display devices attached to the desktop.
    virtual std::vector<DisplayDeviceRecord> getDisplayDevices() = 0;
    virtual void showMessageBox(HWND parent, const String &text, const String &caption, uint32_t flags) = 0;
};

// The process-wide source; the headless one until another is set.
P<IDisplaySource> getDisplaySource();
// Null restores the headless source.
void setDisplaySource(const P<IDisplaySource> &source);

} // namespace peru::win32
