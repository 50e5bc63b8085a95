#pragma once
// One font variant of the menu (face, fallback face, height, boldness,
// colour, opacity); it makes the real font at the menu's scale on demand.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/gui/IFont.h"

namespace diravazozo5 {

class IFontInfo : public virtual peru::IBase {
public:
    virtual void setScale(double scale) = 0;
    // The font at pixel height int(height x scale).
    virtual peru::P<peru::gui::IFont> getFont() = 0;
    // The font at pixel height int(height x scale x factor).
    virtual peru::P<peru::gui::IFont> getScaledFont(double factor) = 0;
    // Red in bits 0-7, green 8-15, blue 16-23.
    virtual uint32_t getColor() = 0;
    virtual double getOpacity() = 0;
    virtual double getLineSpacing() = 0;
    virtual int32_t getHeight() = 0;
    virtual bool isBold() = 0;
};

}  // namespace diravazozo5
