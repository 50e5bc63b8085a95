/*
 * Converts names between UTF-8, UTF-16 and Windows-1252, and folds characters for ISO and UDF
 * identifiers. The 1252 helpers map bytes 0x80-0x9F through one 32-entry table and map every other
 * byte to the Unicode character of the same value. Characters the code page lacks become an
 * underscore. UTF-8 is walked one sequence at a time, and a byte that starts no valid sequence is
 * taken as a 1252 byte, so mixed or Latin text still decodes. foldToDCharacter maps a byte onto
 * the ISO d-characters, and toUpperUcs2 upper-cases the Latin, Greek and Cyrillic ranges it
 * covers.
 */
#include "disc_filesystems/iso/nameCharacterFolding.h"

namespace {

// Unicode characters of the Windows-1252 bytes 0x80-0x9F; the five bytes the
// code page leaves undefined stand for the C1 control of the same value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t decode1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// The byte of a Unicode character, or -1 when the code page lacks it.
int encode1252(char32_t character) {
    // Anything else is found by scanning the table and answers 0x80 plus its index.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == character)
            return 0x80 + i;
    }
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; answers its length, 0 when the byte
// starts no valid sequence (overlong forms and surrogates included).
int decodeUtf8(const unsigned char* text, char32_t& out) {
    const unsigned char lead = text[0];
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    // The minimum value per length rejects overlong forms: C0 80 decodes to 0, below 0x80, and is
    // refused.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    out = value;
    return length;
}

template <class Sink>
void walkUtf8(const char* text, Sink&& sink) {
    if (!text)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Stops at the terminating zero. A zero byte inside a sequence fails the continuation test, so
    // decodeUtf8 never reads past it.
    while (*bytes) {
        char32_t character = 0;
        const int length = decodeUtf8(bytes, character);
        if (length == 0) {
            // The invalid byte is consumed alone, so decoding resumes at the next byte.
            sink(static_cast<char32_t>(decode1252(*bytes)));
            ++bytes;
        } else {
            sink(character);
            bytes += length;
        }
    }
}

// Emits at most three bytes, enough for the characters decode1252 produces.
void appendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

}  // namespace

std::string wideToCodePage1252(const char16_t* text, int32_t length) {
    std::string out;
    if (!text)
        return out;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        // A valid surrogate pair is consumed as one unit and, like a lone surrogate, becomes a
        // single underscore.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        const int byte = encode1252(unit);
        out += byte < 0 || (unit >= 0xD800 && unit <= 0xDFFF) ? '_' : static_cast<char>(byte);
    }
    return out;
}

std::string utf8ToCodePage1252(const char* text) {
    std::string out;
    walkUtf8(text, [&out](char32_t character) {
        const int byte = encode1252(character);
        out += byte < 0 ? '_' : static_cast<char>(byte);
    });
    return out;
}

std::u16string utf8ToWide(const char* text) {
    std::u16string out;
    walkUtf8(text, [&out](char32_t character) {
        if (character < 0x10000) {
            out += static_cast<char16_t>(character);
            return;
        }
        // Splits into a surrogate pair: U+1F600 becomes D83D DE00.
        character -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (character >> 10));
        out += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
    });
    return out;
}

std::u16string codePage1252ToWide(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out += decode1252(static_cast<unsigned char>(c));
    return out;
}

std::string codePage1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, decode1252(static_cast<unsigned char>(c)));
    return out;
}

// Digits, capitals and underscore pass through, and small letters are upper-cased. The listed 1252
// letters fold to a base letter, and every other byte becomes an underscore.
char foldToDCharacter(unsigned char c) {
    if (inRange(c, '0', '9') || inRange(c, 'A', 'Z') || c == '_')
        return static_cast<char>(c);
    if (inRange(c, 'a', 'z'))
        return static_cast<char>(c - 'a' + 'A');
    // Folding of the accented letters of code page 1252 onto their base letter.
    switch (c) {
    case 131:
        return 'F';
    case 138:
    case 154:
    case 223:
        return 'S';
    case 159:
    case 221:
    case 253:
    case 255:
        return 'Y';
    case 199:
    case 231:
        return 'C';
    case 208:
    case 240:
        return 'D';
    case 209:
    case 241:
        return 'N';
    case 216:
    case 248:
        return 'O';
    default:
        break;
    }
    if (inRange(c, 192, 198) || inRange(c, 224, 230))
        return 'A';
    if (inRange(c, 200, 203) || inRange(c, 232, 235))
        return 'E';
    if (inRange(c, 204, 207) || inRange(c, 236, 239))
        return 'I';
    if (inRange(c, 210, 214) || inRange(c, 242, 246))
        return 'O';
    if (inRange(c, 217, 220) || inRange(c, 249, 252))
        return 'U';
    return '_';
}

// Letters outside the ranges tested here come back unchanged.
char16_t toUpperUcs2(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return c - 0x20;
    if (c == 0xB5)
        return 0x039C;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x0178;
    // Latin Extended-A pairs capital and small letter as even/odd neighbours,
    // except in the block 0x139-0x148 and 0x179-0x17E where the capital is odd.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    // Greek small letters move down by 0x20, except 0x3C2. Cyrillic moves by 0x20 for 0x430-0x44F
    // and by 0x50 for 0x450-0x45F.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}
