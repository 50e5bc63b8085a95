/*
 * Holds the non-template helpers of the variant containers: a new CVariantNull stands in for a
 * null variant, and text moves between String and a UTF-16 buffer through the wide-character
 * conversions.
 */
#include "variantSupport.h"

#include "peru/CVariantNull.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::detail {

P<IVariant> variantOrNull(const P<IVariant>& variant) {
    if (variant) return variant;
    return createObject<CVariantNull>(__FILE__, __LINE__);
}

void appendText(std::u16string& buffer, const String& text) {
    const String wide = toWCharString(text);
    buffer.append(static_cast<const char16_t*>(wide.getData()),
                  static_cast<std::size_t>(wide->getByteLength()) / sizeof(char16_t));
}

String textOf(const std::u16string& buffer) {
    return stringFromWChar(buffer.data(), static_cast<int>(buffer.size()));
}

} // namespace peru::detail
