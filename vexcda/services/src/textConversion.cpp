/*
 * Converts between CString, peru strings and UTF-8 std::string. The UTF-8 directions both pass
 * through a peru string, and a null data pointer from peru gives an empty result.
 */
#include "vexcda/services/textConversion.h"

#include "peru/stringConv.h"

std::string ToUtf8(const CString& text) {
    const peru::String utf8 = peru::toUTF8Encoding(ToPeruString(text));
    const auto* bytes = static_cast<const char*>(utf8.getData());
    if (!bytes) return std::string();
    return std::string(bytes, static_cast<size_t>(utf8->getByteLength()));
}

CString FromUtf8(const std::string& text) {
    return FromPeruString(peru::stringFromUTF8(text.data(), static_cast<int>(text.size())));
}

peru::String ToPeruString(const CString& text) {
    return peru::stringFromWChar(text.GetString(), text.GetLength());
}

CString FromPeruString(const peru::String& text) {
    const peru::String wide = peru::toWCharEncoding(text);
    const auto* units = static_cast<const char16_t*>(wide.getData());
    if (!units) return CString();
    // The byte length is halved to UTF-16 units: 6 bytes give 3 char16_t.
    return CString(units, wide->getByteLength() / static_cast<int>(sizeof(char16_t)));
}
