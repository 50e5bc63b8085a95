#pragma once
// The display source of a process without a display: one synthetic monitor
// of 1024 × 768 at 96 DPI and 32 bits at the origin, so window placement
// keeps working, no display devices, and message boxes that show nothing.

#include "peru/CObject.h"
#include "peru/win32/IDisplaySource.h"

namespace peru::win32 {

class CHeadlessDisplaySource : public CObject, public IDisplaySource {
public:
    static constexpr int32_t WIDTH = 1024;
    static constexpr int32_t HEIGHT = 768;
    static constexpr int32_t DPI = 96;
    static constexpr int32_t BITS_PER_PIXEL = 32;

    std::optional<std::vector<MonitorRecord>> getMonitors() override;
    WorkAreaRecord getWorkArea() override;
    std::vector<DisplayDeviceRecord> getDisplayDevices() override;
    void showMessageBox(HWND parent, const String &text, const String &caption, uint32_t flags) override;
};

} // namespace peru::win32
