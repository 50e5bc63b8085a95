/*
 * Renders a boolean variant as true or false and clones it into a new object with the same value.
 */
#include "peru/CVariantBoolean.h"

#include "peru/createObject.h"

namespace peru {

String CVariantBoolean::toText() const {
    return getValue() ? String("true") : String("false");
}

P<IVariant> CVariantBoolean::clone() const {
    return createObject<CVariantBoolean>(__FILE__, __LINE__, getValue());
}

} // namespace peru
