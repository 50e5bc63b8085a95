#pragma once
// Asked by long transfers (copyTo, writeFrom) before each chunk whether to
// stop. Transfers hold no reference to it.

#include "peru/IBase.h"

namespace peru {

class IAbortQuery : public virtual IBase {
public:
    virtual bool isAbortRequested() = 0;
};

} // namespace peru
