#pragma once
// One font variant of the menu. The real font is made at pixel height
// int(height x scale) when first asked for and again only when that height
// changes; a second cache serves one enlarged variant.

#include "diravazozo5/IFontInfo.h"
#include "peru/CObject.h"
#include "peru/String.h"

namespace diravazozo5 {

class CFontInfo : public peru::CObject, public virtual IFontInfo {
public:
    // A height below 5 becomes 16; the opacity is held to 0.0 ... 1.0; the
    // line spacing is always 1.0.
    CFontInfo(const peru::String& name, const peru::String& fallbackName, int32_t height, double lineSpacing,
              bool bold, uint32_t color, double opacity);

    void setScale(double scale) override;
    peru::P<peru::gui::IFont> getFont() override;
    peru::P<peru::gui::IFont> getScaledFont(double factor) override;
    uint32_t getColor() override { return color; }
    double getOpacity() override { return opacity; }
    double getLineSpacing() override { return lineSpacing; }
    int32_t getHeight() override { return height; }
    bool isBold() override { return bold; }

private:
    double scale = 1.0;
    int32_t cachedHeight;
    int32_t cachedScaledHeight;
    peru::String name;
    peru::String fallbackName;
    int32_t height;
    double lineSpacing = 1.0;
    bool bold;
    uint32_t color;
    peru::P<peru::gui::IFont> cachedFont;
    peru::P<peru::gui::IFont> cachedScaledFont;
    double opacity;
};

}  // namespace diravazozo5
