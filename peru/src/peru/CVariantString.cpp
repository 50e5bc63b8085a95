/*
 * Uses a string variant's own value as its text and clones it into a new variant with that value.
 */
#include "peru/CVariantString.h"

#include "peru/createObject.h"

namespace peru {

String CVariantString::toText() const {
    return getValue();
}

P<IVariant> CVariantString::clone() const {
    return createObject<CVariantString>(__FILE__, __LINE__, getValue());
}

} // namespace peru
