/*
 * Reads a video controller's WMI properties once, in the constructor; the getters only return the
 * stored values. A failed read falls back per property: empty text for strings, 0 for display
 * values, -1 for adapter RAM and 0xFFFFFFFF for the configuration error code.
 */
#include "peru/win32/CGraphicsAdapter.h"

#include "peru/win32/IWmiObject.h"
#include "peru/win32/wmiProperties.h"

namespace peru::win32 {

namespace {

String readText(IWmiObject *object, const char *name) {
    String value;
    // A negative status from the WMI read means failure.
    if (getWmiString(object, String(name), value) < 0) return String("");
    return value;
}

int32_t readDisplayValue(IWmiObject *object, const char *name) {
    uint32_t value = 0;
    if (getWmiUInt32(object, String(name), value) < 0) return 0;
    return static_cast<int32_t>(value);
}

} // namespace

CGraphicsAdapter::CGraphicsAdapter(IWmiObject *controller)
    : m_deviceId(readText(controller, "DeviceID")), m_name(readText(controller, "Name")),
      m_installedDisplayDrivers(readText(controller, "InstalledDisplayDrivers")),
      m_driverVersion(readText(controller, "DriverVersion")) {
    // -1 marks the adapter RAM as unknown.
    int64_t ram = -1;
    // Example: a read of -1073741824 becomes 3221225472 (3 GiB) after adding 2^32 once.
    if (getWmiInt64(controller, String("AdapterRAM"), ram) >= 0) {
        // A 32-bit property above 2 GiB can arrive as a negative number.
        while (ram < 0) ram += int64_t(1) << 32;
    } else {
        // A failed read may still have written to ram, so it is reset to the unknown marker.
        ram = -1;
    }
    m_adapterRAM = ram;
    uint32_t errorCode = 0xFFFFFFFFu;
    // Reset after a failed read for the same reason, as the read may have changed errorCode.
    if (getWmiUInt32(controller, String("ConfigManagerErrorCode"), errorCode) < 0) errorCode = 0xFFFFFFFFu;
    m_configManagerErrorCode = errorCode;
    m_currentBitsPerPixel = readDisplayValue(controller, "CurrentBitsPerPixel");
    m_currentRefreshRate = readDisplayValue(controller, "CurrentRefreshRate");
    m_currentHorizontalResolution = readDisplayValue(controller, "CurrentHorizontalResolution");
    m_currentVerticalResolution = readDisplayValue(controller, "CurrentVerticalResolution");
}

String CGraphicsAdapter::getDeviceId() { return m_deviceId; }

String CGraphicsAdapter::getName() { return m_name; }

String CGraphicsAdapter::getInstalledDisplayDrivers() { return m_installedDisplayDrivers; }

String CGraphicsAdapter::getDriverVersion() { return m_driverVersion; }

int64_t CGraphicsAdapter::getAdapterRAM() { return m_adapterRAM; }

uint32_t CGraphicsAdapter::getConfigManagerErrorCode() { return m_configManagerErrorCode; }

// Width comes from the horizontal resolution and height from the vertical one; either is 0 if it
// could not be read.
IGraphicsAdapter::Resolution CGraphicsAdapter::getCurrentResolution() {
    return Resolution{m_currentHorizontalResolution, m_currentVerticalResolution};
}

int32_t CGraphicsAdapter::getCurrentBitsPerPixel() { return m_currentBitsPerPixel; }

int32_t CGraphicsAdapter::getCurrentRefreshRate() { return m_currentRefreshRate; }

} // namespace peru::win32
