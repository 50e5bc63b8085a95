#pragma once
// Progress of making a local copy of an item: the item's name, the bytes read
// so far and the total. Answering false stops the copy.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class ICopyLocalProgessListener : public virtual IBase {
public:
    virtual bool onCopyProgress(const String& name, int64_t position, int64_t size) = 0;
};

} // namespace peru
