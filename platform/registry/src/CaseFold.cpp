/*
 * Upper-cases registry names one UTF-16 unit at a time. ASCII letters are mapped by arithmetic and
 * surrogate halves are kept. Every other unit goes through towupper_l on one C.UTF-8 locale made
 * once. fold and equal both build on upper.
 */
#include "CaseFold.h"

#include <locale.h>
#include <wctype.h>

namespace {

locale_t unicodeLocale() {
    // Made on first use and kept; if newlocale fails this holds the null locale_t, and upper then
    // leaves non-ASCII units unchanged.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

char16_t CaseFold::upper(char16_t unit) {
    if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? char16_t(unit - 0x20) : unit;
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    const locale_t locale = unicodeLocale();
    if (locale == locale_t{}) return unit;
    const wint_t mapped = towupper_l(unit, locale);
    // A mapping that leaves the basic plane would not fit one unit; Windows keeps such units.
    return mapped > 0xFFFF ? unit : char16_t(mapped);
}

std::u16string CaseFold::fold(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& unit : folded) unit = upper(unit);
    return folded;
}

bool CaseFold::equal(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper(a[i]) != upper(b[i])) return false;
    return true;
}
