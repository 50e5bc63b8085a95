#pragma once
// A display device made from the record a display source delivers: the
// monitor's name (or the device's own without a monitor), all its modes and
// the current one.

#include "peru/CObject.h"
#include "peru/IDisplayInformation.h"
#include "peru/win32/displayRecords.h"

namespace peru {
class CArray;
}

namespace peru::win32 {

class CDisplayInformation : public CObject, public IDisplayInformation {
public:
    explicit CDisplayInformation(const DisplayDeviceRecord &device);
    ~CDisplayInformation() override;

    String getName() override;
    Bounds getBounds() override;
    P<IDisplaySetting> getCurrentSetting() override;
    P<IArray> getSettings() override;

private:
    String m_name;
    P<IDisplaySetting> m_currentSetting;
    P<CArray> m_settings;
};

} // namespace peru::win32
