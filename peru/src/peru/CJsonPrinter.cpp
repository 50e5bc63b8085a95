/*
 * Turns an IVariant tree into JSON text, either compact or pretty-printed with tabs. printValue
 * builds a UTF-16 buffer through the recursive print method. print sorts each value into a Kind
 * and writes it with the number, string and container helpers. openContainer, beginEntry and
 * closeContainer share m_indentation, which holds one tab for each container open in pretty mode.
 * m_scratch is reused for string conversion. A value whose kind is not recognized writes nothing.
 */
#include "peru/CJsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt32.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/CVariantUInt64.h"
#include "peru/CStringCursor.h"
#include "peru/ICharEncoding.h"
#include "peru/IString.h"
#include "peru/stringConv.h"
#include "textFastPaths.h"

namespace peru {

namespace {

// Widens each byte to one UTF-16 unit, so it is only used for ASCII text.
void appendAscii(std::u16string& out, const char* text) {
    while (*text) out.push_back(static_cast<char16_t>(*text++));
}

template <class Number>
void appendNumber(std::u16string& out, Number value) {
    // One byte of the buffer is kept back for the terminator written after the digits.
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = 0;
    appendAscii(out, digits);
}

// The shortest text that reads back as the same double, marked as a double
// (".0") when it would otherwise read back as an integer. JSON has no form for
// infinities and NaN; they become null.
void appendDouble(std::u16string& out, double value) {
    if (!std::isfinite(value)) {
        appendAscii(out, "null");
        return;
    }
    char digits[64];
    // Three bytes are kept back for a possible ".0" and the terminator. 3.0 prints as "3", which
    // becomes "3.0", while 1e+20 already contains an 'e' and is left as it is.
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 3, value);
    char* end = result.ptr;
    const std::string_view text(digits, static_cast<size_t>(end - digits));
    if (text.find_first_of(".e") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    *end = 0;
    appendAscii(out, digits);
}

// The UTF-16 units of text, as toWCharString gives them: a UTF-16 string's
// own units, any other string's characters without those UTF-16 cannot hold.
const char16_t* unitsOf(const String& text, std::u16string& scratch, size_t& count) {
    // UTF-16 strings are read in place; other strings are converted into scratch.
    if (text->hasEncoding(ENCODING_UTF16)) {
        count = static_cast<size_t>(text->getByteLength() / 2);
        return static_cast<const char16_t*>(text->getData());
    }
    scratch.clear();
    // If appendUTF16 does not report success, the characters are decoded one at a time.
    if (appendUTF16(text, scratch)) {
        count = scratch.size();
        return scratch.data();
    }
    CStringCursor cursor;
    cursor.initString(text);
    for (uint32_t c = 0; cursor.next(c);) {
        // Surrogate code points and values above 0x10FFFF are dropped.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        // Code points above 0xFFFF become a pair. For U+1F600, (0x1F600 - 0x10000) >> 10 = 0x3D
        // gives 0xD83D, and 0x1F600 & 0x3FF = 0x200 gives 0xDE00.
        if (c > 0xFFFF) {
            scratch.push_back(static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10)));
            scratch.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            scratch.push_back(static_cast<char16_t>(c));
        }
    }
    count = scratch.size();
    return scratch.data();
}

// Only control characters, '"' and '\' are escaped; non-ASCII characters are written unchanged.
bool needsEscape(char16_t c) {
    return c < 0x20 || c == u'"' || c == u'\\';
}

void appendEscaped(std::u16string& out, const String& text, std::u16string& scratch) {
    size_t count = 0;
    const char16_t* units = unitsOf(text, scratch, count);
    out.push_back(u'"');
    for (size_t i = 0; i < count;) {
        // Plain runs are appended in one piece, and the loop stops once a run reaches the end.
        size_t plain = i;
        while (plain < count && !needsEscape(units[plain])) ++plain;
        out.append(units + i, plain - i);
        if (plain == count) break;
        const char16_t c = units[plain];
        i = plain + 1;
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'"': out += u"\\\""; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default: {
            // Raw control characters are not allowed inside JSON strings.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            appendAscii(out, escape);
        }
        }
    }
    out.push_back(u'"');
}

} // namespace

CJsonPrinter::CJsonPrinter(bool pretty) : m_pretty(pretty) {}

CJsonPrinter::~CJsonPrinter() = default;

String CJsonPrinter::printValue(const P<IVariant>& value) {
    std::u16string out;
    print(value.get(), out);
    return stringFromWChar(out.data(), static_cast<int>(out.size()));
}

// In pretty mode a newline follows the bracket, and one more tab is added for the entries.
void CJsonPrinter::openContainer(char16_t bracket, std::u16string& out) {
    out.push_back(bracket);
    if (!m_pretty) return;
    out.push_back(u'\n');
    m_indentation.push_back(u'\t');
}

// Every entry except the first is preceded by a comma. In pretty mode the first entry's newline
// comes from openContainer, so only later entries add one here.
void CJsonPrinter::beginEntry(bool first, std::u16string& out) {
    if (!first) out.push_back(u',');
    if (!m_pretty) return;
    if (!first) out.push_back(u'\n');
    out += m_indentation;
}

// The tab is removed before the closing bracket is written on a line of its own. An empty pretty
// container therefore prints "{\n\n}".
void CJsonPrinter::closeContainer(char16_t bracket, std::u16string& out) {
    if (m_pretty) {
        if (!m_indentation.empty()) m_indentation.pop_back();
        out.push_back(u'\n');
        out += m_indentation;
    }
    out.push_back(bracket);
}

namespace {

enum class Kind { map, array, text, int32, int64, uint64, boolean, number, null, other };

template <class T>
bool isA(const IVariant* value) {
    return dynamic_cast<const T*>(value) != nullptr;
}

// The kind of a variant: by its exact class first (one type_info for each
// class lives in this library), since a dynamic_cast through the virtual
// base costs more than printing a number; by dynamic_cast for anything else.
Kind kindOf(const IVariant* value) {
    // A null value counts as other, so print writes nothing for it.
    if (!value) return Kind::other;
    // Compares the exact dynamic type against the common classes before trying the dynamic_cast
    // chain.
    const std::type_info* type = &typeid(*value);
    if (type == &typeid(CVariantString)) return Kind::text;
    if (type == &typeid(CVariantInt64)) return Kind::int64;
    if (type == &typeid(CVariantMap)) return Kind::map;
    if (type == &typeid(CVariantArray)) return Kind::array;
    if (type == &typeid(CVariantDouble)) return Kind::number;
    if (type == &typeid(CVariantBoolean)) return Kind::boolean;
    if (isA<CVariantMap>(value)) return Kind::map;
    if (isA<CVariantArray>(value)) return Kind::array;
    if (isA<CVariantString>(value)) return Kind::text;
    if (isA<CVariantInt32>(value)) return Kind::int32;
    if (isA<CVariantInt64>(value)) return Kind::int64;
    if (isA<CVariantUInt64>(value)) return Kind::uint64;
    if (isA<CVariantBoolean>(value)) return Kind::boolean;
    if (isA<CVariantDouble>(value)) return Kind::number;
    if (isA<CVariantNull>(value)) return Kind::null;
    return Kind::other;
}

} // namespace

void CJsonPrinter::print(const IVariant* value, std::u16string& out) {
    switch (kindOf(value)) {
    case Kind::map: {
        openContainer(u'{', out);
        bool first = true;
        // Entries are written in the order forEachEntry gives them.
        static_cast<const CVariantMap*>(value)->forEachEntry(
            [&](const String& key, const P<IVariant>& entry) {
                beginEntry(first, out);
                first = false;
                appendEscaped(out, key, m_scratch);
                // Pretty mode puts a space after the colon.
                out += m_pretty ? u": " : u":";
                print(entry.get(), out);
            });
        closeContainer(u'}', out);
        break;
    }
    case Kind::array: {
        const auto* array = static_cast<const CVariantArray*>(value);
        openContainer(u'[', out);
        for (int i = 0; i < array->getSize(); ++i) {
            beginEntry(i == 0, out);
            print(array->get(i).get(), out);
        }
        closeContainer(u']', out);
        break;
    }
    case Kind::text:
        appendEscaped(out, static_cast<const CVariantString*>(value)->getValue(), m_scratch);
        break;
    case Kind::int32: appendNumber(out, static_cast<const CVariantInt32*>(value)->getValue()); break;
    case Kind::int64: appendNumber(out, static_cast<const CVariantInt64*>(value)->getValue()); break;
    case Kind::uint64: appendNumber(out, static_cast<const CVariantUInt64*>(value)->getValue()); break;
    case Kind::boolean:
        appendAscii(out, static_cast<const CVariantBoolean*>(value)->getValue() ? "true" : "false");
        break;
    case Kind::number: appendDouble(out, static_cast<const CVariantDouble*>(value)->getValue()); break;
    case Kind::null: appendAscii(out, "null"); break;
    case Kind::other: break;
    }
}

} // namespace peru
