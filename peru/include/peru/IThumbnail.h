#pragma once
// One ready-made preview picture of a remote item: where to fetch it, its
// size in pixels and its MIME type. It holds no pixels.

#include "peru/CMimeType.h"
#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/gui/CSize.h"

namespace peru {

class IThumbnail : public virtual IBase {
public:
    virtual P<IURI> getURI() const = 0;
    virtual gui::CSize getSize() const = 0;
    virtual CMimeType getMimeType() const = 0;
};

} // namespace peru
