/*
 * Converts between peru strings and std::u16string by way of peru's wide-character encoding.
 */
#include "crv_lang/wideText.h"

#include "peru/stringConv.h"

namespace crv_lang {

std::u16string toWide(const peru::String& text) {
    const peru::String wide = peru::toWCharEncoding(text);
    const auto* units = static_cast<const char16_t*>(wide.getData());
    if (!units) return std::u16string();
    // Null data yields an empty string; otherwise the byte length is halved into a count of UTF-16
    // units.
    return std::u16string(units, static_cast<size_t>(wide->getByteLength()) / sizeof(char16_t));
}

peru::String toText(const std::u16string& text) {
    return peru::stringFromWChar(text.c_str(), static_cast<int>(text.size()));
}

} // namespace crv_lang
