/*
 * Turns raw bytes into the percent text that project files store, and turns that text back into
 * bytes. Each byte outside printable ASCII, and each "%", becomes "%" followed by two hex digits.
 * The decoder accepts either letter case in those digits. It answers nothing when the text holds a
 * non-printable character, a broken escape or an escaped NUL.
 */
#include "projectfile/percentText.h"

namespace vlmx::engine {
namespace {

bool isPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncoded(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (isPrintable(byte) && c != '%') {
            text += c;
            continue;
        }
        text += '%';
        // The high nibble is written first. For example, byte 0xC3 becomes "%C3", and "%" itself
        // (0x25) becomes "%25".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isPrintable(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c != '%') {
            bytes += c;
            continue;
        }
        // These index checks make a trailing "%" or "%4" read as -1 and fail, so the decoder never
        // reads past the end of the text.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // "%c3" and "%C3" both decode to 0xC3. The decoder then skips the two digits it has used.
        bytes += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

}  // namespace vlmx::engine
