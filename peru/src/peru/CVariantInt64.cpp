/*
 * Renders a 64-bit integer variant through int64ToString and clones it into a new variant of equal
 * value.
 */
#include "peru/CVariantInt64.h"

#include "peru/createObject.h"
#include "peru/numberConversion.h"

namespace peru {

String CVariantInt64::toText() const {
    return int64ToString(getValue());
}

P<IVariant> CVariantInt64::clone() const {
    return createObject<CVariantInt64>(__FILE__, __LINE__, getValue());
}

} // namespace peru
