#pragma once
// A graphics adapter read once from a Win32_VideoController instance; the
// values never change afterwards.

#include "peru/CObject.h"
#include "peru/IGraphicsAdapter.h"

namespace peru::win32 {

class IWmiObject;

class CGraphicsAdapter : public CObject, public IGraphicsAdapter {
public:
    // A null instance gives "" texts, RAM −1, error code 0xFFFFFFFF and zero
    // display values.
    explicit CGraphicsAdapter(IWmiObject *controller);

    String getDeviceId() override;
    String getName() override;
    String getInstalledDisplayDrivers() override;
    String getDriverVersion() override;
    int64_t getAdapterRAM() override;
    uint32_t getConfigManagerErrorCode() override;
    Resolution getCurrentResolution() override;
    int32_t getCurrentBitsPerPixel() override;
    int32_t getCurrentRefreshRate() override;

private:
    String m_deviceId;
    String m_name;
    String m_installedDisplayDrivers;
    String m_driverVersion;
    int64_t m_adapterRAM = -1;
    uint32_t m_configManagerErrorCode = 0xFFFFFFFFu;
    int32_t m_currentHorizontalResolution = 0;
    int32_t m_currentVerticalResolution = 0;
    int32_t m_currentBitsPerPixel = 0;
    int32_t m_currentRefreshRate = 0;
};

} // namespace peru::win32
