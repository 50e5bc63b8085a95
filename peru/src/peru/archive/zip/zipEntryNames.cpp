/*
 * Decodes stored entry names and comments into UTF-8. For a name with the UTF-8 flag clear, an
 * Info-ZIP Unicode path field whose CRC-32 matches the stored name wins. Otherwise flagged text
 * goes through the platform's UTF-8 conversion. Unflagged text that is already well-formed UTF-8
 * is kept. The rest is read as code page 437.
 */
#include "zipEntryNames.h"

#include <zlib.h>

#include "peru/String.h"
#include "peru/stringConv.h"
#include "zipFields.h"

namespace peru::archive::zip {

namespace {

constexpr uint16_t FLAG_UTF8 = 0x0800;
constexpr uint16_t UNICODE_PATH_FIELD = 0x7075;

// Code page 437 from 0x80 on.
constexpr char16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII is copied unchanged. Each high byte becomes its table value in UTF-8: two bytes below
// 0x800, three otherwise (0x00E9 gives C3 A9). Every char16_t value fits in three bytes.
std::string fromCodePage437(const std::string& stored) {
    std::string text;
    text.reserve(stored.size());
    for (const unsigned char byte : stored) {
        if (byte < 0x80) {
            text += char(byte);
            continue;
        }
        const char16_t c = CP437_HIGH[byte - 0x80];
        if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
        } else {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
        }
        text += char(0x80 | (c & 0x3F));
    }
    return text;
}

// UTF-8 with the platform's rule for malformed bytes.
std::string fromUtf8(const std::string& stored) {
    if (stored.empty()) return stored;
    // Round trip through the platform string, so malformed sequences are handled the way the
    // platform converts them.
    const String bytes = toUTF8String(stringFromCP(stored.data(), int(stored.size())));
    return std::string(static_cast<const char*>(bytes.getData()), size_t(bytes->getByteLength()));
}

// Rejects lead bytes 0x80–0xC1 and above 0xF4, truncated sequences, bad continuation bytes,
// overlong forms, surrogates and values above 0x10FFFF.
bool isWellFormedUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length;
        uint32_t c;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest value each length may carry: E0 80 80 decodes to 0, below 0x800, so it is
        // an overlong form and is rejected.
        const uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string decodeText(const std::string& stored, uint16_t flags) {
    if ((flags & FLAG_UTF8) != 0) return fromUtf8(stored);
    // Pure ASCII also passes here, so it is never mapped through code page 437.
    if (isWellFormedUtf8(stored)) return stored;
    return fromCodePage437(stored);
}

// The name of an Info-ZIP Unicode path field made for exactly this stored
// name (its CRC-32 matches), or nothing.
bool unicodePathOf(const std::string& stored, const std::string& extraField, std::string& name) {
    for (size_t at = 0; at + 4 <= extraField.size();) {
        const uint8_t* field = reinterpret_cast<const uint8_t*>(extraField.data()) + at;
        const uint16_t id = get16(field);
        const size_t length = get16(field + 2);
        at += 4;
        if (length > extraField.size() - at) return false;
        // Version 1, the stored name's CRC-32, then the UTF-8 name.
        if (id == UNICODE_PATH_FIELD && length >= 5 && extraField[at] == 1) {
            const uint32_t crc = get32(field + 5);
            const uLong storedCrc = crc32(0, reinterpret_cast<const Bytef*>(stored.data()), uInt(stored.size()));
            // A mismatch means the stored name no longer matches the one the field was made for,
            // so the stored name is decoded instead.
            if (crc != storedCrc) return false;
            name = extraField.substr(at + 5, length - 5);
            // A name holding a NUL is rejected, and the stored name is used.
            return name.find('\0') == std::string::npos;
        }
        at += length;
    }
    return false;
}

} // namespace

std::string decodeEntryName(const std::string& stored, uint16_t flags, const std::string& extraField) {
    std::string unicodeName;
    // A set UTF-8 flag means the stored name already is UTF-8, so the Unicode path field is only
    // consulted when the flag is clear.
    if ((flags & FLAG_UTF8) == 0 && unicodePathOf(stored, extraField, unicodeName)) return fromUtf8(unicodeName);
    return decodeText(stored, flags);
}

std::string decodeEntryComment(const std::string& stored, uint16_t flags) {
    return decodeText(stored, flags);
}

} // namespace peru::archive::zip
