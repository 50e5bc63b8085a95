#pragma once
// An order of strings, for sorting names.

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IStringComparer : public virtual IBase {
public:
    // Negative when a sorts before b, 0 when they are equal for this order,
    // positive when a sorts after b; only the sign has meaning.
    virtual int compare(String a, String b) const = 0;
};

} // namespace peru
