/*
 * Renders a double variant through doubleToString and clones it into a new variant holding the
 * same value.
 */
#include "peru/CVariantDouble.h"

#include "peru/createObject.h"
#include "peru/floatConversion.h"

namespace peru {

String CVariantDouble::toText() const {
    return doubleToString(getValue());
}

P<IVariant> CVariantDouble::clone() const {
    return createObject<CVariantDouble>(__FILE__, __LINE__, getValue());
}

} // namespace peru
