/*
 * Turns text into percent-encoded form and back, working on the UTF-8 bytes of the text; letters,
 * digits and '-', '.', '_', '~' pass through unchanged, and every other byte becomes '%' and two
 * hex digits.
 */
#include "peru/net/urlEncoding.h"

#include <string>

#include "peru/stringConv.h"
#include "peru/win32/pathText.h"
#include "httpText.h"

namespace peru::net {

namespace {

bool isKept(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

String urlEncode(const String& text, bool blankAsPlus) {
    static const char HEX_DIGITS[] = "0123456789ABCDEF";
    const std::string bytes = peru::win32::toUtf8(text);
    std::string encoded;
    // Each byte becomes at most three characters, so this is the largest result.
    encoded.reserve(bytes.size() * 3);
    for (const unsigned char c : bytes) {
        if (isKept(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ' && blankAsPlus) {
            encoded += '+';
        } else {
            // Any other byte becomes '%' and two uppercase hex digits: 'é' is C3 A9 in UTF-8,
            // giving "%C3%A9"; a blank without blankAsPlus gives "%20".
            encoded += '%';
            encoded += HEX_DIGITS[c >> 4];
            encoded += HEX_DIGITS[c & 0x0F];
        }
    }
    return String(encoded.c_str());
}

String urlDecode(const String& text) {
    const std::string bytes = peru::win32::toUtf8(text);
    std::string decoded;
    decoded.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A '%' decodes only with two hex digits after it: for "a%41" at i = 1, high is 4 and low
        // 1, giving 'A'; a '%' too near the end or before a non-hex character, as in "%G1", is
        // copied as it is. '+' is never turned into a blank.
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? hexDigitValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(bytes[i + 2]) : -1;
        if (low < 0) {
            decoded += bytes[i];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits just used.
        i += 2;
    }
    return stringFromCP(decoded.data(), static_cast<int>(decoded.size()));
}

} // namespace peru::net
