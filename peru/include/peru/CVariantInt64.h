#pragma once
// The variant kind holding a signed 64-bit integer; its text is the decimal number.

#include "peru/CVariant.h"

namespace peru {

class CVariantInt64 : public CVariant<long long> {
public:
    explicit CVariantInt64(long long value) : CVariant<long long>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
