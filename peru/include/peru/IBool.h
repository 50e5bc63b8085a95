#pragma once
// A boxed bool value.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IBool : public virtual IBase {
public:
    // Replaces the held value and returns it.
    virtual bool setValue(bool value) = 0;
    virtual bool getValue() const = 0;
};

} // namespace peru
