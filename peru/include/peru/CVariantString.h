#pragma once
// The variant kind holding a String (shared, not copied); its text is the string itself.

#include "peru/CVariant.h"

namespace peru {

class CVariantString : public CVariant<String> {
public:
    explicit CVariantString(const String& value) : CVariant<String>(value) {}

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
