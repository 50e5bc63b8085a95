#pragma once
// A globally unique identifier: printed, compared and parsed through this
// interface; made by the GUID factory.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IGUID : public virtual IBase {
public:
    // "{" 8-4-4-4-12 upper-case hexadecimal digits "}", 38 characters.
    virtual String toString() const = 0;
    // The other must be a GUID of this layer; throws CCastError otherwise.
    virtual bool equals(const P<IGUID>& other) const = 0;
    // A new GUID parsed from text, null when the text is not one.
    virtual P<IGUID> tryParse(const String& text) const = 0;
};

} // namespace peru
