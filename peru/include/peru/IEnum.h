#pragma once
// Enumeration that hands out modifiable references to the elements.

#include "peru/IConstEnum.h"

namespace peru {

class IEnum : public IConstEnum {
public:
    // The next element with a reference taken; throws CEndOfEnumError past the end.
    virtual P<IBase> next() = 0;
};

} // namespace peru
