#pragma once
// A boxed 64-bit double value.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IDouble : public virtual IBase {
public:
    // Replaces the held value and returns it.
    virtual double setValue(double value) = 0;
    virtual double getValue() const = 0;
};

} // namespace peru
