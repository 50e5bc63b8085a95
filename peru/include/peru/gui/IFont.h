#pragma once
// A font of the drawing layer; the GUI core reads only its vertical metrics.

#include "peru/IBase.h"

namespace peru::gui {

class IFont : public virtual IBase {
public:
    virtual int getAscent() = 0;
    virtual int getDescent() = 0;
    virtual int getExternalLeading() = 0;
};

}  // namespace peru::gui
