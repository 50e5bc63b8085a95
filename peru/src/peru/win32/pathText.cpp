/*
 * Converts framework strings to and from std::u16string and std::string through the framework's
 * encoders, copying exactly the reported bytes so no terminator is needed.
 */
#include "pathText.h"

#include "peru/stringConv.h"

namespace peru::win32 {

std::optional<std::u16string> toWideText(const String& text) {
    // A null string gives nullopt here, whereas toWide turns it into empty text.
    if (text->isNull()) return std::nullopt;
    return toWide(text);
}

std::u16string toWide(const String& text) {
    const String wide = toWCharEncoding(text);
    // The wide encoding uses two-byte code units, so the unit count is half the byte length; zero
    // or less gives an empty string.
    const int units = wide->getByteLength() / 2;
    if (units <= 0) return std::u16string();
    return std::u16string(static_cast<const char16_t*>(wide.getData()), static_cast<size_t>(units));
}

String fromWide(const std::u16string& text) {
    return stringFromWChar(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(const String& text) {
    const String utf8 = toUTF8Encoding(text);
    const int bytes = utf8->getByteLength();
    if (bytes <= 0) return std::string();
    return std::string(static_cast<const char*>(utf8.getData()), static_cast<size_t>(bytes));
}

String fromUtf8(const std::string& text) {
    return stringFromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace peru::win32
