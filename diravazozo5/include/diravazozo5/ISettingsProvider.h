#pragma once
// The read side of a menu's visual settings: integers, reals, fonts per item
// state, margins, texts and sizes by index (scaled to the menu), and the
// master background. An index outside its table gives 0, zero margins, a
// zero size, no text or the default font.

#include "diravazozo5/IFontInfo.h"
#include "diravazozo5/IMasterBackground.h"
#include "diravazozo5/menuTypes.h"
#include "peru/String.h"

namespace diravazozo5 {

class ISettingsProvider : public virtual peru::IBase {
public:
    virtual int32_t getInt(int index) = 0;
    virtual double getDouble(int index) = 0;
    virtual peru::P<IFontInfo> getFont(int row, bool hover, bool selected, bool disabled) = 0;
    virtual Margins getMargins(int index) = 0;
    virtual peru::String getString(int index) = 0;
    virtual Size getSize(int index) = 0;
    virtual peru::P<IMasterBackground> getMasterBackground() = 0;
};

}  // namespace diravazozo5
