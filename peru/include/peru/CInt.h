#pragma once
// Holds one signed 32-bit integer value as a framework object.

#include "peru/CObject.h"
#include "peru/IInt.h"

namespace peru {

class CInt : public CObject, public IInt {
public:
    explicit CInt(int32_t value = {}) : m_value(value) {}
    int32_t setValue(int32_t value) override { return m_value = value; }
    int32_t getValue() const override { return m_value; }

private:
    int32_t m_value;
};

} // namespace peru
