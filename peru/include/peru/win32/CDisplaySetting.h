#pragma once
// A display mode made from a mode record; the values never change.

#include "peru/CObject.h"
#include "peru/IDisplaySetting.h"
#include "peru/win32/displayRecords.h"

namespace peru::win32 {

class CDisplaySetting : public CObject, public IDisplaySetting {
public:
    explicit CDisplaySetting(const DisplayModeRecord &mode);

    Size getResolution() override;
    Position getPosition() override;
    int32_t getFrequency() override;
    int32_t getBitsPerPixel() override;
    int32_t getLogicalPixels() override;

private:
    const DisplayModeRecord m_mode;
};

} // namespace peru::win32
