/*
 * Describes one display device from a DisplayDeviceRecord: a trimmed name, the current mode and a
 * list of all its modes, each mode wrapped in a CDisplaySetting.
 */
#include "peru/win32/CDisplayInformation.h"

#include "pathText.h"
#include "peru/CArray.h"
#include "peru/createObject.h"
#include "peru/win32/CDisplaySetting.h"

namespace peru::win32 {

namespace {

// Strips only leading and trailing spaces, so "  Generic  " becomes "Generic" and a name made only
// of spaces becomes empty.
std::string trimmed(const std::string &text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(' ') - start + 1);
}

} // namespace

// The monitor string is preferred when present, otherwise the device string is used. A device
// without a current mode reports a default-constructed DisplayModeRecord as its current setting.
CDisplayInformation::CDisplayInformation(const DisplayDeviceRecord &device)
    : m_name(fromUtf8(trimmed(device.monitorString ? *device.monitorString : device.deviceString))),
      m_currentSetting(
          createObject<CDisplaySetting>(__FILE__, __LINE__, device.currentMode.value_or(DisplayModeRecord()))),
      m_settings(CArray::create(__FILE__, __LINE__, 10)) {
    for (const DisplayModeRecord &mode : device.modes) {
        P<CDisplaySetting> setting = createObject<CDisplaySetting>(__FILE__, __LINE__, mode);
        m_settings->add(static_cast<IDisplaySetting *>(setting.get()));
    }
}

CDisplayInformation::~CDisplayInformation() = default;

String CDisplayInformation::getName() { return m_name; }

// Combines the current setting's position and resolution into x, y, width and height.
IDisplayInformation::Bounds CDisplayInformation::getBounds() {
    const IDisplaySetting::Position position = m_currentSetting->getPosition();
    const IDisplaySetting::Size size = m_currentSetting->getResolution();
    return Bounds{position.x, position.y, size.width, size.height};
}

P<IDisplaySetting> CDisplayInformation::getCurrentSetting() { return m_currentSetting; }

P<IArray> CDisplayInformation::getSettings() { return m_settings; }

} // namespace peru::win32
