#pragma once
// Makes the fonts of the drawing layer: tells whether a face is installed and
// creates a font of a face at a size in pixels at 96 dots per inch, which the
// factory scales to the screen's dots per inch.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/gui/IFont.h"

namespace peru::gui {

class IFontFactory : public virtual IBase {
public:
    // Font flags.
    static constexpr uint32_t BOLD = 1;
    static constexpr uint32_t ITALIC = 2;
    static constexpr uint32_t UNDERLINE = 4;

    virtual bool isFontInstalled(const String& face) = 0;
    // quality: 1 anti-aliased, 0 the factory's second setting, any other
    // value the system default. Throws CError "Error creating font '<face>'."
    virtual P<IFont> createFont(const String& face, int size, uint32_t flags, int quality) = 0;
};

}  // namespace peru::gui
