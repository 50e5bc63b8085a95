#include "peru/CJsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt32.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/CVariantUInt64.h"
#include "peru/IString.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

void appendAscii(std::u16string& out, const char* text) {
    while (*text) out.push_back(static_cast<char16_t>(*text++));
}

template <class Number>
void appendNumber(std::u16string& out, Number value) {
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

void appendEscaped(std::u16string& out, const String& text) {
    const String wide = toWCharString(text);
    const auto* units = static_cast<const char16_t*>(wide.getData());
    const int count = wide->getByteLength() / 2;
    out.push_back(u'"');
    for (int i = 0; i < count; ++i) {
        const char16_t c = units[i];
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'"': out += u"\\\""; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (c < 0x20) {
                // Raw control characters are not allowed inside JSON strings.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                appendAscii(out, escape);
            } else {
                out.push_back(c);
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

void CJsonPrinter::openContainer(char16_t bracket, std::u16string& out) {
    out.push_back(bracket);
    if (!m_pretty) return;
    out.push_back(u'\n');
    m_indentation.push_back(u'\t');
}

void CJsonPrinter::beginEntry(bool first, std::u16string& out) {
    if (!first) out.push_back(u',');
    if (!m_pretty) return;
    if (!first) out.push_back(u'\n');
    out += m_indentation;
}

void CJsonPrinter::closeContainer(char16_t bracket, std::u16string& out) {
    if (m_pretty) {
        if (!m_indentation.empty()) m_indentation.pop_back();
        out.push_back(u'\n');
        out += m_indentation;
    }
    out.push_back(bracket);
}

void CJsonPrinter::print(const IVariant* value, std::u16string& out) {
    if (const auto* map = dynamic_cast<const CVariantMap*>(value)) {
        openContainer(u'{', out);
        const WArray<IString> keys = map->getKeys();
        for (int i = 0; i < keys.getSize(); ++i) {
            const String key(keys.get(i));
            beginEntry(i == 0, out);
            appendEscaped(out, key);
            out += m_pretty ? u": " : u":";
            print(map->get(key).get(), out);
        }
        closeContainer(u'}', out);
    } else if (const auto* array = dynamic_cast<const CVariantArray*>(value)) {
        openContainer(u'[', out);
        for (int i = 0; i < array->getSize(); ++i) {
            beginEntry(i == 0, out);
            print(array->get(i).get(), out);
        }
        closeContainer(u']', out);
    } else if (const auto* text = dynamic_cast<const CVariantString*>(value)) {
        appendEscaped(out, text->getValue());
    } else if (const auto* int32 = dynamic_cast<const CVariantInt32*>(value)) {
        appendNumber(out, int32->getValue());
    } else if (const auto* int64 = dynamic_cast<const CVariantInt64*>(value)) {
        appendNumber(out, int64->getValue());
    } else if (const auto* uint64 = dynamic_cast<const CVariantUInt64*>(value)) {
        appendNumber(out, uint64->getValue());
    } else if (const auto* boolean = dynamic_cast<const CVariantBoolean*>(value)) {
        appendAscii(out, boolean->getValue() ? "true" : "false");
    } else if (const auto* number = dynamic_cast<const CVariantDouble*>(value)) {
        appendDouble(out, number->getValue());
    } else if (dynamic_cast<const CVariantNull*>(value)) {
        appendAscii(out, "null");
    }
}

} // namespace peru
