/*
 * Formats decimal number text for display using the numeric conventions of a C locale. FromLocale
 * copies the radix character, thousands separator and digit grouping out of a POSIX locale object
 * into a CNumberFormat value. Format then parses a plain "-123.456" style string, rounds it
 * half-up to the requested decimals, strips leading zeros, groups the integer digits and wraps a
 * negative result according to negativeOrder. incrementDigits carries the rounding through the
 * digit string, and grouped inserts separators from the right.
 */
#include "vexcda/appcore/CNumberFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <string>

#include "vexcda/services/textConversion.h"

namespace {

// Format refuses any request for more decimals than this, and any negative count.
constexpr int MAXIMUM_DECIMALS = 9;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Adds one to the decimal digits; true when a carry leaves the front.
bool incrementDigits(std::u16string& digits) {
    // The walk runs from the last digit, and "i-- > 0" stops at index 0 without wrapping the
    // unsigned counter. "199" becomes "200" and returns false; "99" becomes "00" and returns true,
    // so the caller prepends a '1'.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != u'9') {
            ++digits[i];
            return false;
        }
        digits[i] = u'0';
    }
    return true;
}

// Follows the POSIX grouping rule: groups[0] is the size of the rightmost group and the last entry
// repeats. "1234567" with {3} and "," gives "1,234,567", and with {3,2} it gives "12,34,567".
std::u16string grouped(const std::u16string& digits, const std::vector<int>& groups, const std::u16string& separator) {
    // No grouping, or a first size of zero or less, leaves the digits unseparated.
    if (groups.empty() || groups.front() <= 0) return digits;
    std::u16string result;
    size_t groupIndex = 0;
    int inGroup = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        // Clamping the index makes the last group size repeat for all remaining digits.
        const int size = groups[std::min(groupIndex, groups.size() - 1)];
        // A separator goes in only when a full group is already behind the current digit, so a
        // leading partial group such as "12" in "12,345" gets none.
        if (size > 0 && inGroup == size) {
            result.insert(0, separator);
            inGroup = 0;
            if (groupIndex + 1 < groups.size()) ++groupIndex;
        }
        result.insert(result.begin(), digits[i]);
        ++inGroup;
    }
    return result;
}

} // namespace

// An empty locale name makes newlocale take the numeric category from the environment.
CNumberFormat CNumberFormat::FromUserLocale() { return FromLocale(""); }

CNumberFormat CNumberFormat::FromLocale(const char* localeName) {
    CNumberFormat format;
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(0));
    // If the locale cannot be created, the default-constructed format is returned unchanged.
    if (!locale) return format;
    const char* point = nl_langinfo_l(RADIXCHAR, locale);
    const char* separator = nl_langinfo_l(THOUSEP, locale);
    const char* grouping = nl_langinfo_l(GROUPING, locale);
    // An empty radix string keeps the default decimal point, while the separator is copied even
    // when empty.
    if (point && *point) format.decimalPoint = FromUtf8(point);
    if (separator) format.thousandsSeparator = FromUtf8(separator);
    // GROUPING is a byte string of sizes. CHAR_MAX means no further grouping, and a zero or
    // negative byte ends the list. Either case just stops collecting here, and grouped repeats the
    // last size.
    for (const char* size = grouping; size && *size && *size != CHAR_MAX && *size > 0; ++size)
        format.groups.push_back(*size);
    // Without a separator, grouping would insert nothing, so the sizes are dropped.
    if (format.thousandsSeparator.IsEmpty()) format.groups.clear();
    // The nl_langinfo_l strings belong to the locale, so they are converted before it is freed.
    freelocale(locale);
    return format;
}

// Returns false and leaves result untouched when decimals is out of range or the text is not an
// optional '-', digits, and an optional '.' with digits.
bool CNumberFormat::Format(const CString& number, int decimals, CString& result) const {
    if (decimals < 0 || decimals > MAXIMUM_DECIMALS) return false;
    const std::u16string& text = number.str();
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) ++at;
    std::u16string whole;
    while (at < text.size() && isDigit(text[at])) whole += text[at++];
    std::u16string fraction;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) fraction += text[at++];
    }
    // Anything left after the digits fails, such as "1e5", "+3" or "1,000". So do "", "-" and "."
    // alone, which have no digits at all.
    if (at != text.size() || (whole.empty() && fraction.empty())) return false;

    // Only the first dropped digit decides rounding: "2.345" at 2 decimals rounds up because
    // fraction[2] is '5'.
    const bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= u'5';
    // Pads short fractions with zeros or cuts long ones, so the fraction always has exactly
    // decimals digits.
    fraction.resize(static_cast<size_t>(decimals), u'0');
    std::u16string digits = whole + fraction;
    // Rounding runs over whole and fraction together so a carry crosses the point. For "9.996" at
    // 2 decimals, the digits "999" become "000" with a carry and then "1000".
    if (roundUp && incrementDigits(digits)) digits.insert(digits.begin(), u'1');
    // Splits at the fixed fraction length: "1000" with 2 decimals gives whole "10" and fraction
    // "00".
    whole = digits.substr(0, digits.size() - fraction.size());
    fraction = digits.substr(whole.size());
    // Removes leading zeros but keeps at least the last digit. With "007", min(2,2) erases two
    // zeros. With "000", npos is clamped to 2 and "0" remains.
    whole.erase(0, std::min(whole.find_first_not_of(u'0'), whole.empty() ? 0 : whole.size() - 1));
    // Input such as ".5" has no whole digits at all.
    if (whole.empty()) whole = u"0";
    // With leadingZero off, 0.5 at one decimal renders as ".5", while an integer zero still shows
    // "0".
    if (whole == u"0" && !leadingZero && decimals > 0) whole.clear();

    std::u16string body = grouped(whole, groups, thousandsSeparator.str());
    if (decimals > 0) body += decimalPoint.str() + fraction;
    // The zero test uses the rounded digits, so "-0.001" at 2 decimals prints "0.00" with no sign.
    const bool isZero = digits.find_first_not_of(u'0') == std::u16string::npos;
    if (!negative || isZero) {
        result = CString(body);
        return true;
    }
    // negativeOrder 0 gives parentheses, 2 gives "- " in front, 3 a trailing "-", 4 a trailing "
    // -". Every other value, 1 included, gives a leading "-".
    switch (negativeOrder) {
    case 0: body = u"(" + body + u")"; break;
    case 2: body = u"- " + body; break;
    case 3: body += u"-"; break;
    case 4: body += u" -"; break;
    default: body = u"-" + body; break;
    }
    result = CString(body);
    return true;
}
