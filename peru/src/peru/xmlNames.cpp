/*
 * Converts a String to UTF-8 and tests UTF-8 text against the XML 1.0 Name rule. Both walk the
 * bytes with the code-page encoding's strict decoder, one character per step, and start the next
 * step at the position the decoder returns. isXmlName looks each code point up in two tables of
 * inclusive ranges, and it consults the second table only after the first character.
 */
#include "xmlNames.h"

#include <cstdint>

#include "peru/CCPCharEncoding.h"
#include "peru/CUTF8CharEncoding.h"
#include "peru/stringConv.h"

namespace peru::xml {

namespace {

// Both ends are inclusive, so {':', ':'} matches one character.
struct Range {
    uint32_t first;
    uint32_t last;
};

// NameStartChar of XML 1.0, fifth edition.
constexpr Range NAME_START[] = {
    {':', ':'},         {'A', 'Z'},         {'_', '_'},         {'a', 'z'},
    {0xC0, 0xD6},       {0xD8, 0xF6},       {0xF8, 0x2FF},      {0x370, 0x37D},
    {0x37F, 0x1FFF},    {0x200C, 0x200D},   {0x2070, 0x218F},   {0x2C00, 0x2FEF},
    {0x3001, 0xD7FF},   {0xF900, 0xFDCF},   {0xFDF0, 0xFFFD},   {0x10000, 0xEFFFF},
};

// What NameChar adds to NameStartChar.
constexpr Range NAME_MORE[] = {
    {'-', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

// A linear scan over a handful of ranges; the first range that contains c answers true.
template <size_t N>
bool inRanges(uint32_t c, const Range (&ranges)[N]) {
    for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

} // namespace

std::string wellFormedUtf8(const String& text) {
    const String encoded = toUTF8Encoding(text);
    const auto* bytes = static_cast<const uint8_t*>(encoded.getData());
    const int length = encoded->getByteLength();
    std::string out;
    // A text without data or bytes yields an empty string.
    if (!bytes || length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    for (int position = 0; position < length;) {
        uint32_t c = 0;
        const int next = getCPCharEncoding()->decodeCharStrict(c, bytes, length, position);
        // A sequence of more than one byte, or a single ASCII byte, is copied as it stands. A lone
        // byte from 0x80 up is rewritten as the UTF-8 encoding of the code point the decoder
        // reported for it.
        if (next - position > 1 || bytes[position] < 0x80) {
            out.append(reinterpret_cast<const char*>(bytes) + position, static_cast<size_t>(next - position));
        } else {
            uint8_t character[4];
            const int size = getUTF8CharEncoding()->encodeChar(c, character, 4, 0);
            out.append(reinterpret_cast<const char*>(character), static_cast<size_t>(size));
        }
        position = next;
    }
    return out;
}

bool isXmlName(const std::string& utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int length = static_cast<int>(utf8.size());
    if (length == 0) return false;
    for (int position = 0; position < length;) {
        uint32_t c = 0;
        const int next = getCPCharEncoding()->decodeCharStrict(c, bytes, length, position);
        // NAME_MORE counts only after the first character, so "a1" and "a-b" pass while "1a" and
        // "-a" fail.
        const bool allowed = inRanges(c, NAME_START) || (position > 0 && inRanges(c, NAME_MORE));
        if (!allowed) return false;
        position = next;
    }
    return true;
}

} // namespace peru::xml
