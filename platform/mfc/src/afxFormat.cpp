// MFC's format texts over typed arguments. Numbers are written by snprintf
// (they are ASCII); texts are copied unit by unit, so that widths and
// precisions count UTF-16 units, as MFC counts its wide characters.

#include <mfc/afxFormat.h>

#include <cstdio>
#include <string>

namespace afx {

namespace {

// The length modifier of a conversion, used to cut integer arguments down to size.
enum class Size { Default, Short, Char, Long, LongLong, Pointer, Int32, Int64 };

// A width or precision of -1 means none was given. flags keeps the flag characters as written, so
// that they can be passed on to snprintf.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    bool zeroPad = false;
    Size size = Size::Default;
    char conversion = 0;
};

class Arguments {
public:
    explicit Arguments(std::span<const FormatArgument> list) : m_list(list) {}
    // Past the end of the list, a shared default-constructed argument is returned, so too few
    // arguments never read beyond the span.
    const FormatArgument& next() {
        static const FormatArgument missing;
        return m_next < m_list.size() ? m_list[m_next++] : missing;
    }

private:
    std::span<const FormatArgument> m_list;
    size_t m_next = 0;
};

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Every digit is consumed, but the value stops growing once it reaches 100000: "12345678" reads as
// 123456.
int readNumber(const char16_t*& at) {
    int value = 0;
    while (isDigit(*at)) {
        if (value < 100000) value = value * 10 + (*at - u'0');
        ++at;
    }
    return value;
}

// Width or precision: digits, or "*" taking the next argument.
int readCount(const char16_t*& at, Arguments& arguments, bool& fromArgument) {
    fromArgument = false;
    if (*at != u'*') return readNumber(at);
    ++at;
    fromArgument = true;
    // A "*" argument is cut to 32 signed bits, so 0xFFFFFFFF becomes -1.
    return static_cast<int>(static_cast<std::int32_t>(arguments.next().integer()));
}

Size readSize(const char16_t*& at) {
    switch (*at) {
    case u'h':
        ++at;
        if (*at == u'h') {
            ++at;
            return Size::Char;
        }
        return Size::Short;
    case u'l':
        ++at;
        if (*at == u'l') {
            ++at;
            return Size::LongLong;
        }
        return Size::Long;
    case u'w':
    case u'L':
        ++at;
        return Size::Long;
    case u'j':
        ++at;
        return Size::Int64;
    case u'z':
    case u't':
        ++at;
        return Size::Pointer;
    case u'I':
        ++at;
        // "I" followed by neither "64" nor "32" consumes only the "I" and means pointer size.
        if (at[0] == u'6' && at[1] == u'4') {
            at += 2;
            return Size::Int64;
        }
        if (at[0] == u'3' && at[1] == u'2') {
            at += 2;
            return Size::Int32;
        }
        return Size::Pointer;
    default: return Size::Default;
    }
}

// The value cut to the conversion's size, sign-extended for signed ones.
std::uint64_t sized(std::uint64_t value, Size size, bool isSigned) {
    // Default and Long sizes use 32 bits. For example, 0x1FF as a signed Char is masked to 0xFF,
    // whose top bit is set, so it becomes -1.
    int bits = 32;
    if (size == Size::Short) bits = 16;
    if (size == Size::Char) bits = 8;
    if (size == Size::LongLong || size == Size::Pointer || size == Size::Int64) bits = 64;
    if (bits == 64) return value;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    value &= mask;
    if (isSigned && (value >> (bits - 1))) value |= ~mask;
    return value;
}

void appendAscii(std::u16string& out, const char* text, int length) {
    for (int i = 0; i < length; ++i) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
}

std::string printfSpec(const Spec& spec, const char* length, char conversion) {
    std::string format = "%";
    format += spec.flags;
    if (spec.width >= 0) format += std::to_string(spec.width);
    if (spec.precision >= 0) {
        format += '.';
        format += std::to_string(spec.precision);
    }
    return format + length + conversion;
}

template <class Value>
void appendPrintf(std::u16string& out, const std::string& format, Value value) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    // snprintf reports the full length even when it truncated, so the count is limited to what the
    // buffer holds.
    if (length > 0) appendAscii(out, buffer, std::min<int>(length, static_cast<int>(sizeof buffer) - 1));
}

void appendPadded(std::u16string& out, const Spec& spec, const std::u16string& text) {
    // Padding counts UTF-16 units. Zero padding applies only to right-aligned text.
    const int padding = spec.width > static_cast<int>(text.size()) ? spec.width - static_cast<int>(text.size()) : 0;
    if (spec.leftAlign) {
        out += text;
        out.append(static_cast<size_t>(padding), u' ');
        return;
    }
    out.append(static_cast<size_t>(padding), spec.zeroPad ? u'0' : u' ');
    out += text;
}

// UTF-8 (a stray byte as Latin-1) to UTF-16.
std::u16string widenNarrow(const char* text) {
    std::u16string wide;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        char32_t code = *at;
        int extra = 0;
        // The lead byte fixes how many continuation bytes should follow: three for F0–F7, two for
        // E0 and above, one for C0 and above, none otherwise.
        if (code >= 0xF0 && code < 0xF8) {
            code &= 0x07;
            extra = 3;
        } else if (code >= 0xE0) {
            code &= 0x0F;
            extra = 2;
        } else if (code >= 0xC0) {
            code &= 0x1F;
            extra = 1;
        }
        int taken = 0;
        while (taken < extra && (at[taken + 1] & 0xC0) == 0x80) {
            code = (code << 6) | (at[taken + 1] & 0x3F);
            ++taken;
        }
        // An incomplete sequence, or one above U+10FFFF, yields the lead byte alone as a Latin-1
        // unit, and only that byte is consumed.
        if (taken != extra || code > 0x10FFFF) {
            code = *at;
            taken = 0;
        }
        at += taken + 1;
        if (code >= 0x10000) {
            // Code points above the BMP become a surrogate pair: U+1F600 gives D83D DE00.
            wide.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return wide;
}

// At most precision units; a surrogate pair is kept whole or left out.
std::u16string cutText(std::u16string text, int precision) {
    if (precision < 0 || static_cast<size_t>(precision) >= text.size()) return text;
    size_t keep = static_cast<size_t>(precision);
    // Cutting "ab" followed by a surrogate pair at 3 units would leave half a pair, so only 2
    // units are kept.
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text.resize(keep);
    return text;
}

std::u16string textOf(const FormatArgument& argument) {
    switch (argument.kind()) {
    // A null text of either width prints as "(null)", and so does a null pointer.
    case FormatArgument::Kind::WideText: return argument.wide() ? std::u16string(argument.wide()) : u"(null)";
    case FormatArgument::Kind::NarrowText: return argument.narrow() ? widenNarrow(argument.narrow()) : u"(null)";
    case FormatArgument::Kind::Pointer:
        if (argument.integer() == 0) return u"(null)";
        break;
    default: break;
    }
    // Not a text: written as its number would be.
    std::u16string number;
    if (argument.kind() == FormatArgument::Kind::Floating) {
        appendPrintf(number, "%g", argument.floating());
    } else if (argument.kind() == FormatArgument::Kind::Signed) {
        appendPrintf(number, "%lld", static_cast<long long>(argument.integer()));
    } else if (argument.kind() != FormatArgument::Kind::Missing) {
        appendPrintf(number, "%llu", static_cast<unsigned long long>(argument.integer()));
    }
    return number;
}

void appendConversion(std::u16string& out, const Spec& spec, const FormatArgument& argument) {
    switch (spec.conversion) {
    case 'd':
    case 'i': {
        // The value is cut to its size and sign-extended, then printed with "ll" whatever modifier
        // was written.
        const auto value = static_cast<long long>(sized(argument.integer(), spec.size, true));
        appendPrintf(out, printfSpec(spec, "ll", 'd'), value);
        return;
    }
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
        const auto value = static_cast<unsigned long long>(sized(argument.integer(), spec.size, false));
        appendPrintf(out, printfSpec(spec, "ll", spec.conversion), value);
        return;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': appendPrintf(out, printfSpec(spec, "", spec.conversion), argument.floating()); return;
    case 'p': {
        // The address is written as 16 uppercase hex digits, zero-filled through the precision, so
        // 0x1234 gives "0000000000001234". The caller's width and flags are applied afterwards by
        // appendPadded.
        Spec pointer = spec;
        pointer.precision = 16;
        pointer.width = -1;
        pointer.flags.clear();
        std::u16string digits;
        appendPrintf(digits, printfSpec(pointer, "ll", 'X'), static_cast<unsigned long long>(argument.address()));
        appendPadded(out, spec, digits);
        return;
    }
    case 'c':
    case 'C': {
        if (argument.kind() == FormatArgument::Kind::Missing) return;
        // %C or %hc keeps only the low 8 bits: 0x263A gives 0x3A.
        const bool narrow = spec.conversion == 'C' || spec.size == Size::Short;
        const auto unit = static_cast<char16_t>(argument.integer() & (narrow ? 0xFF : 0xFFFF));
        appendPadded(out, spec, std::u16string(1, unit));
        return;
    }
    case 's':
    case 'S': {
        if (argument.kind() == FormatArgument::Kind::Missing) return;
        appendPadded(out, spec, cutText(textOf(argument), spec.precision));
        return;
    }
    default: return;
    }
}

bool isConversion(char16_t unit) {
    static const char16_t conversions[] = u"diouxXeEfFgGaAcCsSpn";
    for (const char16_t* at = conversions; *at; ++at) {
        if (*at == unit) return true;
    }
    return false;
}

} // namespace

std::uint64_t FormatArgument::integer() const {
    // A floating value is truncated toward zero through int64: 3.9 gives 3.
    if (m_kind == Kind::Floating) return static_cast<std::uint64_t>(static_cast<std::int64_t>(m_floating));
    // A text is no number: its address is not printed as one.
    if (m_kind == Kind::WideText || m_kind == Kind::NarrowText) return 0;
    return m_integer;
}

std::uint64_t FormatArgument::address() const {
    // For texts, %p prints the pointer itself, which integer() hides.
    if (m_kind == Kind::WideText) return reinterpret_cast<std::uintptr_t>(m_wide);
    if (m_kind == Kind::NarrowText) return reinterpret_cast<std::uintptr_t>(m_narrow);
    return integer();
}

double FormatArgument::floating() const {
    if (m_kind == Kind::Floating) return m_floating;
    // Signed values are kept as raw 64 bits and are read back through int64.
    if (m_kind == Kind::Signed) return static_cast<double>(static_cast<std::int64_t>(m_integer));
    if (m_kind == Kind::Unsigned) return static_cast<double>(m_integer);
    return 0;
}

std::u16string formatText(const char16_t* format, std::span<const FormatArgument> list) {
    std::u16string out;
    // A null format gives an empty result.
    if (!format) return out;
    Arguments arguments(list);
    const char16_t* at = format;
    while (*at) {
        if (*at != u'%') {
            out.push_back(*at++);
            continue;
        }
        const char16_t* start = at++;
        if (*at == u'%') {
            out.push_back(u'%');
            ++at;
            continue;
        }
        Spec spec;
        for (; *at == u'-' || *at == u'+' || *at == u' ' || *at == u'#' || *at == u'0'; ++at) {
            if (*at == u'-') spec.leftAlign = true;
            if (*at == u'0') spec.zeroPad = true;
            spec.flags.push_back(static_cast<char>(*at));
        }
        bool fromArgument = false;
        spec.width = readCount(at, arguments, fromArgument);
        // A negative "*" width means left alignment: -8 becomes "-" with width 8.
        if (fromArgument && spec.width < 0) {
            spec.leftAlign = true;
            spec.flags.push_back('-');
            spec.width = -spec.width;
        }
        // readCount returns 0 when it read no digits; when the unit before the cursor is not a
        // digit, no width was written, as in "%-d".
        if (!fromArgument && spec.width == 0 && !isDigit(at[-1])) spec.width = -1;
        if (*at == u'.') {
            ++at;
            spec.precision = readCount(at, arguments, fromArgument);
            // A negative precision from "*" counts as no precision at all.
            if (spec.precision < 0) spec.precision = -1;
        }
        spec.size = readSize(at);
        if (!isConversion(*at)) {
            // Not a conversion MFC knows: the text stays as written.
            out.append(start, at);
            continue;
        }
        spec.conversion = static_cast<char>(*at++);
        // Arguments are taken in order, after any taken for "*" width or precision.
        const FormatArgument& argument = arguments.next();
        // "%n" would write through an argument: it is consumed and ignored.
        if (spec.conversion == 'n') continue;
        appendConversion(out, spec, argument);
    }
    return out;
}

} // namespace afx
