#pragma once
// Holds one signed 64-bit integer value as a framework object.

#include "peru/CObject.h"
#include "peru/IInt64.h"

namespace peru {

class CInt64 : public CObject, public IInt64 {
public:
    explicit CInt64(int64_t value = {}) : m_value(value) {}
    int64_t setValue(int64_t value) override { return m_value = value; }
    int64_t getValue() const override { return m_value; }

private:
    int64_t m_value;
};

} // namespace peru
