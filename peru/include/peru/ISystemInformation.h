#pragma once
// The machine's screens and running processes: monitors of the virtual
// desktop with their depth and DPI, the work area, the processes as a list,
// as roots or as a tree, and whether a monitor is large enough for a window.
// One per process, from getGlobalObject<ISystemInformation>().

#include <cstdint>

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IArray;

class ISystemInformation : public virtual IBase {
public:
    virtual int32_t getMonitorCount() = 0;
    virtual int32_t getPrimaryMonitor() = 0;
    // −1 when no monitor holds the point and the primary is not wanted.
    virtual int32_t getMonitorAt(int32_t x, int32_t y, bool usePrimaryWhenNone) = 0;
    virtual void getMonitorRect(int32_t index, int32_t &left, int32_t &top, int32_t &width, int32_t &height) = 0;
    virtual void getWorkArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) = 0;
    virtual int32_t getMonitorBitsPerPixel(int32_t index) = 0;
    virtual int32_t getMonitorDpi(int32_t index) = 0;
    virtual int32_t getPrimaryMonitorDpi() = 0;
    // IProcessInformationNode objects of the roots.
    virtual P<IArray> getProcessTree() = 0;
    // IProcessInformation objects in snapshot order.
    virtual P<IArray> getProcesses() = 0;
    virtual P<IArray> getRootProcesses() = 0;
    virtual bool checkScreenSizeAt(int32_t x, int32_t y, int32_t minWidth, int32_t minHeight, const String &appName,
                                   bool showMessage, HWND parent) = 0;
    virtual bool checkScreenSize(int32_t monitor, int32_t minWidth, int32_t minHeight, const String &appName,
                                 bool showMessage, HWND parent) = 0;
};

// The process-wide object is a win32::CSystemInformation.
template <> P<ISystemInformation> &createGlobalObject<ISystemInformation>(P<ISystemInformation> &object);

} // namespace peru
