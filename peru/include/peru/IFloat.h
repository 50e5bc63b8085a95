#pragma once
// A boxed 32-bit float value.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IFloat : public virtual IBase {
public:
    // Replaces the held value and returns it.
    virtual float setValue(float value) = 0;
    virtual float getValue() const = 0;
};

} // namespace peru
