/*
 * Answers the core's questions about screens by reading wxDisplay for each display index. It turns
 * geometry, depth, DPI and video modes into the core's records. Modes that report no size borrow
 * the display's geometry. Message boxes use wxMessageBox on the main thread only, with one OK
 * button and at most one icon chosen from the Windows flags.
 */
#include "CWxDisplaySource.h"

#include "wxDisplayReading.h"

#include "peru/stringConv.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

namespace win32::wx {

namespace {

// Message-box icon bits of the Windows API.
constexpr uint32_t MB_ICONMASK = 0xF0;
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONASTERISK = 0x40;

// Position always comes from the display, since a video mode carries none.
peru::win32::DisplayModeRecord modeRecordOf(const wxVideoMode& mode, const wxRect& geometry, int32_t dpi) {
    peru::win32::DisplayModeRecord record;
    // A mode with zero width or height falls back to the display's size.
    record.width = mode.GetWidth() > 0 ? mode.GetWidth() : geometry.GetWidth();
    record.height = mode.GetHeight() > 0 ? mode.GetHeight() : geometry.GetHeight();
    record.x = geometry.GetX();
    record.y = geometry.GetY();
    record.frequency = mode.GetRefresh();
    record.bitsPerPixel = mode.GetDepth();
    record.logicalPixels = dpi;
    return record;
}

wxString wxTextOf(const peru::String& text) {
    peru::String utf8 = peru::toUTF8String(text);
    // Passes the byte length, so the conversion does not rely on a terminator.
    return wxString::FromUTF8(static_cast<const char*>(utf8.getData()), static_cast<std::size_t>(utf8->getByteLength()));
}

long iconStyleOf(uint32_t flags) {
    // Only the icon bits are looked at; any other value shows no icon.
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return wxICON_ERROR;
    case MB_ICONQUESTION: return wxICON_QUESTION;
    case MB_ICONEXCLAMATION: return wxICON_WARNING;
    case MB_ICONASTERISK: return wxICON_INFORMATION;
    default: return 0;
    }
}

} // namespace

std::optional<std::vector<peru::win32::MonitorRecord>> CWxDisplaySource::getMonitors() {
    unsigned int count = wxDisplay::GetCount();
    // No displays at all is reported as no answer rather than an empty list.
    if (count == 0) return std::nullopt;
    std::vector<peru::win32::MonitorRecord> monitors;
    for (unsigned int i = 0; i < count; ++i) {
        wxDisplay display(i);
        wxRect geometry = display.GetGeometry();
        monitors.push_back(peru::win32::MonitorRecord{geometry.GetX(), geometry.GetY(), geometry.GetWidth(),
                                                      geometry.GetHeight(), display.GetDepth(), displayDpi(display)});
    }
    return monitors;
}

peru::win32::WorkAreaRecord CWxDisplaySource::getWorkArea() {
    // Index 0 is taken as the primary display.
    wxDisplay primary(0u);
    wxRect area = primary.GetClientArea();
    return peru::win32::WorkAreaRecord{area.GetX(), area.GetY(), area.GetWidth(), area.GetHeight()};
}

std::vector<peru::win32::DisplayDeviceRecord> CWxDisplaySource::getDisplayDevices() {
    std::vector<peru::win32::DisplayDeviceRecord> devices;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) {
        wxDisplay display(i);
        wxRect geometry = display.GetGeometry();
        int32_t dpi = displayDpi(display);
        peru::win32::DisplayDeviceRecord device;
        wxString name = display.GetName();
        // Unnamed displays are counted from 1: index 0 becomes "Display 1".
        device.deviceString = name.IsEmpty() ? std::string("Display ") + std::to_string(i + 1)
                                             : std::string(name.utf8_str().data());
        wxArrayVideoModes modes = display.GetModes();
        for (std::size_t m = 0; m < modes.GetCount(); ++m) device.modes.push_back(modeRecordOf(modes[m], geometry, dpi));
        wxVideoMode current = display.GetCurrentMode();
        // A current mode is given when the toolkit knows it or the display has a width; the
        // geometry fills in a missing size.
        if (current.IsOk() || geometry.GetWidth() > 0) device.currentMode = modeRecordOf(current, geometry, dpi);
        devices.push_back(std::move(device));
    }
    return devices;
}

void CWxDisplaySource::showMessageBox(HWND, const peru::String& text, const peru::String& caption, uint32_t flags) {
    // Off the main thread the box is dropped; the parent window is not used.
    if (!wxIsMainThread()) return;
    wxMessageBox(wxTextOf(text), wxTextOf(caption), wxOK | iconStyleOf(flags));
}

} // namespace win32::wx
