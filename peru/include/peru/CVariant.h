#pragma once
// The base of the scalar variant kinds: one value of type T, set by the
// constructor and never changed afterwards.

#include <utility>

#include "peru/CObject.h"
#include "peru/IVariant.h"

namespace peru {

template <class T>
class CVariant : public CObject, public IVariant {
public:
    explicit CVariant(T value) : m_value(std::move(value)) {}
    // Variants are shared through counted references, never copied as values.
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;

    T getValue() const { return m_value; }

private:
    const T m_value;
};

} // namespace peru
