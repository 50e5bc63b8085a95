/*
 * Converts 8-bit text to UTF-16, and UTF-16 back to UTF-8, for the code pages 0, 1252 and 65001.
 * For 1252, decodeCodePage maps each byte through windows1252Character. For 0 and 65001 it walks
 * the text with utf8Sequence and writes each code point through appendCodePoint. Those two code
 * pages differ only in what a malformed sequence does.
 */
#include "codePages.h"

namespace {

// 0x80-0x9F of Windows-1252; the five bytes it leaves undefined map to the
// C1 control of the same value, as the system's conversion does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the well-formed UTF-8 sequence at text[i] and its code point,
// or 0 when none starts there (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF).
size_t utf8Sequence(const unsigned char* text, size_t length, size_t i, char32_t& cp) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t count;
    char32_t min;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5-0xFF only code points
    // above U+10FFFF, so none of them starts a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well-formed.
    if (length - i < count)
        return 0;
    for (size_t k = 1; k < count; ++k) {
        const unsigned char next = text[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 80 gives 0, which is below 0x800 (overlong),
    // and ED A0 80 gives 0xD800 (a surrogate).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return count;
}

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // A code point above U+FFFF becomes a surrogate pair: U+1F600 leaves 0xF600, which gives
    // 0xD83D and then 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

char16_t windows1252Character(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

bool isKnownCodePage(int32_t codePage) {
    return codePage == 0 || codePage == 1252 || codePage == 65001;
}

bool decodeCodePage(int32_t codePage, const char* text, size_t length, std::u16string& out) {
    out.clear();
    if (!isKnownCodePage(codePage))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (codePage == 1252) {
        for (size_t i = 0; i < length; ++i)
            out.push_back(windows1252Character(bytes[i]));
        return true;
    }
    for (size_t i = 0; i < length;) {
        char32_t cp = 0;
        const size_t count = utf8Sequence(bytes, length, i, cp);
        if (count == 0) {
            // Code page 65001 rejects the whole text at the first malformed byte, leaving out
            // empty.
            if (codePage == 65001) {
                out.clear();
                return false;
            }
            // Code page 0 reads a malformed byte as its Windows-1252 character and resumes at the
            // next byte. For example, "caf" followed by byte 0xE9 ends in a three-byte lead with
            // one byte left, so that byte becomes U+00E9.
            out.push_back(windows1252Character(bytes[i]));
            ++i;
            continue;
        }
        appendCodePoint(out, cp);
        i += count;
    }
    return true;
}

std::string encodeUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is joined: 0xD83D then 0xDE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // Each code point takes one to four bytes by range; the 0xFFFD written for a lone
        // surrogate takes three.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
