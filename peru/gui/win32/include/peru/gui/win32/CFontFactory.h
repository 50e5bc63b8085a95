#pragma once
// The font factory over GDI: installed faces come from the font enumeration
// of the screen context, fonts from CreateFontIndirectW with the size scaled
// by the system's dots per inch over 96.

#include "peru/CObject.h"
#include "peru/gui/IFontFactory.h"

namespace peru::gui::win32 {

class CFontFactory : public CObject, public virtual IFontFactory {
public:
    bool isFontInstalled(const String& face) override;
    P<IFont> createFont(const String& face, int size, uint32_t flags, int quality) override;
};

}  // namespace peru::gui::win32

namespace peru::gui {

// The process-wide font factory, made on first use.
P<IFontFactory> getFontFactory();

}  // namespace peru::gui
