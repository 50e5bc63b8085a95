#pragma once
// The Windows layer's screens from wxDisplay: one monitor per display with
// its geometry, depth and resolution, the primary display's client area as
// work area, and each display's modes. Message boxes are wxMessageBox.

#include "peru/CObject.h"
#include "peru/win32/IDisplaySource.h"

namespace win32::wx {

class CWxDisplaySource : public peru::CObject, public peru::win32::IDisplaySource {
public:
    std::optional<std::vector<peru::win32::MonitorRecord>> getMonitors() override;
    peru::win32::WorkAreaRecord getWorkArea() override;
    std::vector<peru::win32::DisplayDeviceRecord> getDisplayDevices() override;
    void showMessageBox(HWND parent, const peru::String& text, const peru::String& caption, uint32_t flags) override;
};

} // namespace win32::wx
