#pragma once
// A boxed signed 64-bit integer value.

#include <cstdint>

#include "peru/IBase.h"

namespace peru {

class IInt64 : public virtual IBase {
public:
    // Replaces the held value and returns it.
    virtual int64_t setValue(int64_t value) = 0;
    virtual int64_t getValue() const = 0;
};

} // namespace peru
