#pragma once
// The variant kind of a JSON null: no value; its text is "null".

#include "peru/CObject.h"
#include "peru/IVariant.h"

namespace peru {

class CVariantNull : public CObject, public IVariant {
public:
    CVariantNull() = default;
    CVariantNull(const CVariantNull&) = delete;
    CVariantNull& operator=(const CVariantNull&) = delete;

    String toText() const override;
    P<IVariant> clone() const override;
};

} // namespace peru
