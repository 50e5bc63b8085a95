#pragma once
// Receives FreeImage's own messages while its owner's FreeImage call runs.

#include "peru/IBase.h"

namespace freeimage {

class IFreeImageErrorListener : public virtual peru::IBase {
public:
    // format is a FreeImage format number (-1 when unknown); message may be
    // null.
    virtual void onFreeImageError(int format, const char* message) = 0;
};

} // namespace freeimage
