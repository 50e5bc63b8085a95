/*
 * Converts text between peru::String, std::u16string and wxString, with every direction passing
 * through UTF-8 bytes.
 */
#include "wxutil/stringConversion.h"

#include "peru/stringConv.h"
#include "peru/utfConversion.h"

namespace wxutil {

wxString toWxString(const peru::String& text) {
    const peru::String utf8 = peru::toUTF8Encoding(text);
    const auto* bytes = static_cast<const char*>(utf8.getData());
    // A peru string with no data gives an empty wxString instead of reading through a null
    // pointer.
    if (!bytes) return wxString();
    return wxString::FromUTF8(bytes, static_cast<size_t>(utf8->getByteLength()));
}

wxString toWxString(const std::u16string& text) {
    const std::string utf8 = peru::wstringToUtf8(text);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

peru::String toPeruString(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The byte length is narrowed to int for the peru call.
    return peru::stringFromUTF8(utf8.data(), static_cast<int>(utf8.length()));
}

std::u16string toWideText(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return peru::utf8ToWstring(std::string(utf8.data(), utf8.length()));
}

} // namespace wxutil
