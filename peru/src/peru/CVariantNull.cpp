/*
 * Gives the null variant the text null, and a clone that is a fresh null variant.
 */
#include "peru/CVariantNull.h"

#include "peru/createObject.h"

namespace peru {

String CVariantNull::toText() const { return String("null"); }

P<IVariant> CVariantNull::clone() const { return createObject<CVariantNull>(__FILE__, __LINE__); }

} // namespace peru
