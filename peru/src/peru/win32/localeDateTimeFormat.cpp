/*
 * Formats a date or a time from DateTimeFields in the user's locale. formatInUserLocale takes the
 * locale's date format, or its time format with the seconds removed by timeFormatWithoutSeconds.
 * That function expands composite directives, splits the format into pieces and clears the seconds
 * with their separator. strftime_l then runs with a growing buffer, and fromLocaleText converts
 * the result from the locale's codeset to UTF-8. UserLocale opens the locale for each call and
 * frees it on return.
 */
#include "localeDateTimeFormat.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "peru/stringConv.h"

namespace peru::win32 {

namespace {

// A strftime text longer than this is taken for a broken locale.
constexpr size_t MAX_TEXT_BYTES = 4096;

class UserLocale {
public:
    // "" takes the locale from the environment; "C" is the fallback, and a null that remains is
    // checked by the caller.
    UserLocale() {
        m_locale = newlocale(LC_ALL_MASK, "", nullptr);
        if (m_locale == nullptr) m_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    }
    ~UserLocale() {
        if (m_locale != nullptr) freelocale(m_locale);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

// True only for non-empty text of ASCII punctuation: ":" qualifies, while " " and non-ASCII
// characters such as "分" do not.
bool isPlainSeparator(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte) || c == ' ') return false;
    }
    return true;
}

// "%T", "%r" and "%X" hold the seconds inside; spell them out first.
std::string expandCompositeDirectives(const std::string& format, const std::string& amPmFormat) {
    std::string expanded;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" at the very end is copied as a literal.
        if (format[i] != '%' || i + 1 == format.size()) {
            expanded += format[i];
            continue;
        }
        const char directive = format[i + 1];
        if (directive == 'T') {
            expanded += "%H:%M:%S";
        } else if (directive == 'r') {
            // "%r" uses the locale's T_FMT_AMPM when it has one, otherwise the 12-hour form.
            expanded += amPmFormat.empty() ? std::string("%I:%M:%S %p") : amPmFormat;
        } else if (directive == 'X') {
            expanded += "%H:%M:%S";
        } else {
            // Other directives, "%%" included, are copied as their two characters.
            expanded.append(format, i, 2);
        }
        // Skips the directive letter already handled.
        ++i;
    }
    return expanded;
}

std::vector<std::string> splitDirectives(const std::string& format) {
    // Literal runs and directives ("%" with optional flags, width and E/O
    // modifier, then the conversion letter) as separate pieces.
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '%') {
            // Flags, width and E/O modifiers are skipped before the letter: "%-S" and "%OS" each
            // become one piece.
            size_t end = i + 1;
            while (end < format.size() && std::strchr("_-0^#EO123456789", format[end]) != nullptr) ++end;
            // min keeps a cut-off directive such as a final "%E" as its own piece.
            end = std::min(end + 1, format.size());
            pieces.push_back(format.substr(i, end - i));
            i = end;
            continue;
        }
        const size_t next = format.find('%', i);
        const size_t end = next == std::string::npos ? format.size() : next;
        pieces.push_back(format.substr(i, end - i));
        i = end;
    }
    return pieces;
}

bool isSecondsDirective(const std::string& piece) {
    // Any directive ending in "S" counts, modifiers included: "%S", "%-S", "%OS".
    return piece.size() >= 2 && piece[0] == '%' && piece.back() == 'S';
}

bool isDirective(const std::string& piece) { return !piece.empty() && piece[0] == '%'; }

String fromLocaleText(const std::string& text, locale_t locale) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    // UTF-8 and the glibc name for ASCII need no iconv, since ASCII is a subset of UTF-8.
    if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
        return wcharStringFromUTF8(text.data(), static_cast<int>(text.size()));
    }
    iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1)) return String(u"");
    // Four output bytes per input byte, plus a few spare, are room for any character.
    std::string utf8(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = utf8.data();
    size_t outLeft = utf8.size();
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // A conversion that fails gives "" rather than part of the text.
    if (result == static_cast<size_t>(-1)) return String(u"");
    utf8.resize(utf8.size() - outLeft);
    return wcharStringFromUTF8(utf8.data(), static_cast<int>(utf8.size()));
}

// tm_yday is computed because strftime's "%j" and "%U" read it. Example: 2024-03-01 is a leap year
// with monthIndex 2, giving 59 + 1 - 1 + 1 = 60.
tm toTm(const DateTimeFields& fields) {
    tm parts{};
    parts.tm_year = fields.year - 1900;
    parts.tm_mon = fields.month - 1;
    parts.tm_mday = fields.day;
    parts.tm_hour = fields.hour;
    parts.tm_min = fields.minute;
    parts.tm_sec = fields.second;
    parts.tm_wday = fields.dayOfWeek;
    static const int daysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (fields.year % 4 == 0 && fields.year % 100 != 0) || fields.year % 400 == 0;
    // A month out of range uses January's offset, so the table index stays within bounds.
    const int monthIndex = fields.month >= 1 && fields.month <= 12 ? fields.month - 1 : 0;
    parts.tm_yday = daysBeforeMonth[monthIndex] + fields.day - 1 + (leap && monthIndex >= 2 ? 1 : 0);
    parts.tm_isdst = 0;
    return parts;
}

} // namespace

// "%H:%M:%S" drops ":" before "%S" and gives "%H:%M"; "%I:%M:%S %p" gives "%I:%M %p"; "%H時%M分%S秒"
// has no plain separator before "%S", so the "秒" after it goes and "%H時%M分" remains.
std::string timeFormatWithoutSeconds(const std::string& format, const std::string& amPmFormat) {
    std::vector<std::string> pieces = splitDirectives(expandCompositeDirectives(format, amPmFormat));
    std::string result;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!isSecondsDirective(pieces[i])) continue;
        // "%M:%S" loses ":%S"; a worded unit such as "%M分%S秒" loses "%S秒".
        if (i > 0 && isPlainSeparator(pieces[i - 1]) && i > 1 && isDirective(pieces[i - 2])) {
            pieces[i - 1].clear();
        } else if (i + 1 < pieces.size() && !isDirective(pieces[i + 1]) &&
                   pieces[i + 1].find(' ') == std::string::npos) {
            pieces[i + 1].clear();
        }
        pieces[i].clear();
    }
    for (const std::string& piece : pieces) result += piece;
    return result;
}

String formatInUserLocale(const DateTimeFields& fields, LocaleTextKind kind) {
    const UserLocale locale;
    if (locale.get() == nullptr) return String(u"");
    std::string format;
    if (kind == LocaleTextKind::ShortDate) {
        format = nl_langinfo_l(D_FMT, locale.get());
    } else {
        format = timeFormatWithoutSeconds(nl_langinfo_l(T_FMT, locale.get()),
                                          nl_langinfo_l(T_FMT_AMPM, locale.get()));
    }
    if (format.empty()) return String(u"");
    const tm parts = toTm(fields);
    // strftime answers 0 both for an empty text and for a buffer too small.
    for (size_t size = 64; size <= MAX_TEXT_BYTES; size *= 2) {
        std::string text(size, '\0');
        const size_t length = strftime_l(text.data(), size, format.c_str(), &parts, locale.get());
        if (length == 0) continue;
        text.resize(length);
        return fromLocaleText(text, locale.get());
    }
    return String(u"");
}

} // namespace peru::win32
