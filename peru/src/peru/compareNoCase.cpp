// Comparisons of wide texts ignoring case.

#include "peru/compareNoCase.h"

#include <cstdint>

#include "peru/CUnicodeTable.h"

namespace peru {

namespace {

// The locale's tolower is undefined above 255 and changes with the user's
// locale; this fold is fixed and touches A-Z only.
int foldAscii(char16_t unit) {
    const int folded = (unit >= u'A' && unit <= u'Z') ? unit + (u'a' - u'A') : unit;
    return static_cast<int8_t>(static_cast<uint8_t>(folded & 0xFF));
}

int sign(int difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// Walks both texts while the mapped units agree; -1, 0 or 1.
template <typename Map>
int compareMapped(const char16_t* a, const char16_t* b, Map map) {
    if (!a) a = u"";
    if (!b) b = u"";
    for (;; ++a, ++b) {
        if (*a == 0 || *b == 0) return sign(int(*a != 0) - int(*b != 0));
        const int difference = map(*a) - map(*b);
        if (difference != 0) return sign(difference);
    }
}

} // namespace

int compareNoCaseAscii(const char16_t* a, const char16_t* b) {
    return compareMapped(a, b, foldAscii);
}

int compareNoCase(const char16_t* a, const char16_t* b) {
    const CUnicodeTable& table = getUnicodeTable();
    return compareMapped(a, b, [&table](char16_t unit) {
        return int(static_cast<uint16_t>(table.toLower(unit)));
    });
}

} // namespace peru
