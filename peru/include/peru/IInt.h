#pragma once
// A boxed signed 32-bit integer value.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IInt : public virtual IBase {
public:
    // Replaces the held value and returns it.
    virtual int32_t setValue(int32_t value) = 0;
    virtual int32_t getValue() const = 0;
};

} // namespace peru
