#pragma once
// A node of the JSON-like value tree: maps, arrays, strings, booleans,
// integers, doubles and nulls. Every kind has a plain text form and copies
// itself deeply; the concrete kinds are the CVariant... classes.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IVariant : public virtual IBase {
public:
    // The value's plain text: numbers in decimal, strings without quotes,
    // containers with the texts of their elements.
    virtual String toText() const = 0;
    // A new copy that shares nothing changeable with this value.
    virtual P<IVariant> clone() const = 0;
};

} // namespace peru
