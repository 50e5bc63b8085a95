#pragma once
// The variant kind holding an unsigned 64-bit integer; its text is the decimal number.

#include "peru/CVariant.h"

namespace peru {

class CVariantUInt64 : public CVariant<unsigned long long> {
public:
    explicit CVariantUInt64(unsigned long long value) : CVariant<unsigned long long>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
