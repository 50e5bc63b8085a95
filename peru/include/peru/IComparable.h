#pragma once
// Objects that can be ordered against other objects (arrays sort by it).

#include "peru/IBase.h"

namespace peru {

class IComparable : public virtual IBase {
public:
    // Negative, 0 or positive as this object orders before, with or after the other.
    virtual int compareTo(const IBase* other) const = 0;
};

} // namespace peru
