#pragma once
// Read-only enumeration of a collection's elements. An enumerator reads the
// live storage of its collection; nextConst past the end throws
// CEndOfEnumError with the enumerator as its object.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IConstEnum : public virtual IBase {
public:
    // True while nextConst would yield an element.
    virtual bool hasMoreElements() = 0;
    // The number of elements the enumeration covers in all (not the number
    // left), or -1 when it is not known.
    virtual int getCount() = 0;
    // The next element with a reference taken; null elements come as null.
    virtual PC<IBase> nextConst() = 0;
    // Back to the first element.
    virtual void reset() = 0;
};

} // namespace peru
