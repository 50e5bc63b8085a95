#include "peru/CVariantUInt64.h"

#include "peru/CStringFormat.h"
#include "peru/createObject.h"

namespace peru {

String CVariantUInt64::toText() const {
    // Formatted unsigned, so values of 2 to the 63rd and above stay positive.
    CStringFormat format(String("%u"));
    format.doInt(static_cast<int64_t>(getValue()), false);
    return format.getText();
}

P<IVariant> CVariantUInt64::clone() const {
    return createObject<CVariantUInt64>(__FILE__, __LINE__, getValue());
}

} // namespace peru
