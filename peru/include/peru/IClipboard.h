#pragma once
// The system clipboard as the framework sees it: Unicode text and pictures.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

namespace gui {
class CRGBAImage;
}

class IClipboard : public virtual IBase {
public:
    // The null string when the clipboard holds no text.
    virtual String getText() = 0;
    virtual void setText(const String& text) = 0;
    // Null when the clipboard holds no picture.
    virtual P<gui::CRGBAImage> getImage() = 0;
    virtual void clear() = 0;
};

} // namespace peru
