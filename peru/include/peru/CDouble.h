#pragma once
// Holds one 64-bit double value as a framework object.

#include "peru/CObject.h"
#include "peru/IDouble.h"

namespace peru {

class CDouble : public CObject, public IDouble {
public:
    explicit CDouble(double value = {}) : m_value(value) {}
    double setValue(double value) override { return m_value = value; }
    double getValue() const override { return m_value; }

private:
    double m_value;
};

} // namespace peru
