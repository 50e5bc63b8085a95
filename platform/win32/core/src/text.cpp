/*
 * Converts a null-terminated UTF-16 string to UTF-8, joining surrogate pairs into one code point.
 */
#include <win32/win32core.h>

namespace win32core {

std::string utf8Of(LPCWSTR text) {
    std::string utf8;
    // A null pointer yields an empty string.
    for (const char16_t* c = text; c && *c; ++c) {
        char32_t code = *c;
        // A high surrogate followed by a low one becomes one code point, for example 0xD83D then
        // 0xDE00 gives 0x1F600 in four bytes. An unpaired surrogate is encoded as three bytes.
        if (code >= 0xD800 && code <= 0xDBFF && c[1] >= 0xDC00 && c[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (c[1] - 0xDC00);
            ++c;
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8 += {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else if (code < 0x10000) {
            utf8 += {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            utf8 += {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                     static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
        }
    }
    return utf8;
}

} // namespace win32core
