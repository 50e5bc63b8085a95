/*
 * Converts between UTF-16 and UTF-8 one code point at a time, and returns nullopt with no partial
 * output on any ill-formed input. fromUtf16 joins each surrogate pair into one code point before
 * encoding it in one to four bytes. toUtf16 decodes a lead byte and its continuation bytes on each
 * step, checks the result, and splits any point above U+FFFF back into a surrogate pair.
 */
#include "Utf8.h"

std::optional<std::string> Utf8::fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            // Example: the pair D83D DCBF gives 0x10000 + (0x3D << 10) + 0xBF = 0x1F4BF, and the
            // extra ++i skips the low unit.
            point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            // A low surrogate that reaches this branch had no high surrogate before it.
            return std::nullopt;
        }
        if (point < 0x80) {
            out += char(point);
        } else if (point < 0x800) {
            out += char(0xC0 | (point >> 6));
            out += char(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += char(0xE0 | (point >> 12));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        } else {
            out += char(0xF0 | (point >> 18));
            out += char(0x80 | ((point >> 12) & 0x3F));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        }
    }
    return out;
}

std::optional<std::u16string> Utf8::toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += char16_t(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t point;
        char32_t smallest;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        // This check comes before the loop below, so a sequence cut short at the end of the text
        // is never read past its end.
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // smallest rejects overlong forms: C0 AF decodes to 0x2F, which is under the two-byte
        // minimum of 0x80.
        if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        if (point >= 0x10000) {
            point -= 0x10000;
            out += char16_t(0xD800 + (point >> 10));
            out += char16_t(0xDC00 + (point & 0x3FF));
        } else {
            out += char16_t(point);
        }
        i += length;
    }
    return out;
}
