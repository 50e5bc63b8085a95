#pragma once
// The variant kind holding a double; its text is "%g" in the current locale.

#include "peru/CVariant.h"

namespace peru {

class CVariantDouble : public CVariant<double> {
public:
    explicit CVariantDouble(double value) : CVariant<double>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
