/*
 * Renders a 32-bit integer variant through intToString and clones it into a new variant of equal
 * value.
 */
#include "peru/CVariantInt32.h"

#include "peru/createObject.h"
#include "peru/numberConversion.h"

namespace peru {

String CVariantInt32::toText() const {
    return intToString(getValue());
}

P<IVariant> CVariantInt32::clone() const {
    return createObject<CVariantInt32>(__FILE__, __LINE__, getValue());
}

} // namespace peru
