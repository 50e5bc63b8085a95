#pragma once
// Holds one 32-bit float value as a framework object.

#include "peru/CObject.h"
#include "peru/IFloat.h"

namespace peru {

class CFloat : public CObject, public IFloat {
public:
    explicit CFloat(float value = {}) : m_value(value) {}
    float setValue(float value) override { return m_value = value; }
    float getValue() const override { return m_value; }

private:
    float m_value;
};

} // namespace peru
