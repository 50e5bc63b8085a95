#pragma once
// The variant kind holding a signed 32-bit integer; its text is the decimal number.

#include "peru/CVariant.h"

namespace peru {

class CVariantInt32 : public CVariant<int> {
public:
    explicit CVariantInt32(int value) : CVariant<int>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
