#pragma once
// An icon the platform can draw, as the icon factory makes it.

#include "peru/IBase.h"
#include "peru/gui/CSize.h"

namespace peru {

class IIcon : public virtual IBase {
public:
    // The size of the icon's picture in pixels.
    virtual gui::CSize getSize() = 0;
};

} // namespace peru
