#pragma once
// Holds one bool value as a framework object.

#include "peru/CObject.h"
#include "peru/IBool.h"

namespace peru {

class CBool : public CObject, public IBool {
public:
    explicit CBool(bool value = {}) : m_value(value) {}
    bool setValue(bool value) override { return m_value = value; }
    bool getValue() const override { return m_value; }

private:
    bool m_value;
};

} // namespace peru
