#pragma once
// The variant kind holding a boolean; its text is "true" or "false".

#include "peru/CVariant.h"

namespace peru {

class CVariantBoolean : public CVariant<bool> {
public:
    explicit CVariantBoolean(bool value) : CVariant<bool>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
