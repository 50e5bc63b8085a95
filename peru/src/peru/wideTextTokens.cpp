// Scanning of UTF-16 text for the tokenizers.

#include "wideTextTokens.h"

#include <algorithm>
#include <cstring>

#include "peru/stringConv.h"

namespace peru {

std::u16string wideTextOf(const String& text, bool dropCarriageReturns) {
    const String wide = toWCharEncoding(text);
    // The length is given in bytes; dividing by the unit size drops an odd trailing byte.
    const std::size_t unitCount = std::size_t(wide->getByteLength()) / sizeof(char16_t);
    std::u16string units(unitCount, u'\0');
    // Copied as bytes: the units of a wrapped buffer need not be aligned.
    if (unitCount > 0) std::memcpy(units.data(), wide->getData(), unitCount * sizeof(char16_t));
    const std::size_t firstZero = units.find(u'\0');
    if (firstZero != std::u16string::npos) units.resize(firstZero);
    if (dropCarriageReturns) std::erase(units, u'\r');
    return units;
}

String nextWideToken(const std::u16string& text, std::size_t& cursor, char16_t separator) {
    if (cursor >= text.size()) return String(null);
    const std::size_t tokenEnd = std::min(text.find(separator, cursor), text.size());
    const std::size_t tokenStart = cursor;
    // With the text "a,", the first call returns "a" and leaves cursor at 2, which is the size.
    // The next call then returns null, so a trailing separator yields no empty last token.
    cursor = tokenEnd < text.size() ? tokenEnd + 1 : tokenEnd;
    if (tokenEnd == tokenStart) return String(null);
    return stringFromWChar(text.data() + tokenStart, int(tokenEnd - tokenStart));
}

// This uses the same cursor step as nextWideToken and counts the empty tokens that it returns as
// null. For example, "a,,b" counts 3.
int countWideTokens(const std::u16string& text, char16_t separator) {
    int count = 0;
    std::size_t cursor = 0;
    while (cursor < text.size()) {
        const std::size_t tokenEnd = std::min(text.find(separator, cursor), text.size());
        cursor = tokenEnd < text.size() ? tokenEnd + 1 : tokenEnd;
        ++count;
    }
    return count;
}

} // namespace peru
