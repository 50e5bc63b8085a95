#pragma once
// Told by an observable output stream how many bytes are about to pass.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IOutStreamListener : public virtual IBase {
public:
    // count bytes are about to be written; false asks a running copy to stop.
    virtual bool onWrite(int32_t count) = 0;
};

} // namespace peru
