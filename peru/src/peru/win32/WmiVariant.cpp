/*
 * Builds typed WMI values and converts between their types. Each factory sets the type tag and one
 * payload field: integer for I4, I8 and BOOL, unsignedInteger for UI4 and UI8, real for R8, and
 * wideText for BSTR. changeWmiVariantType either renders a value as text or reads it into a
 * sign-and-magnitude Number. It then checks that the Number fits the target integer type and
 * reports overflow or type mismatch rather than wrapping.
 */
#include "peru/win32/WmiVariant.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "pathText.h"
#include "peru/win32/wmiResults.h"

namespace peru::win32 {

namespace {

// Numbers are read from text as plain ASCII decimal, so non-ASCII text fails.
bool narrowAscii(const std::u16string &text, std::string &ascii) {
    ascii.clear();
    for (const char16_t c : text) {
        // Any code unit above 0x7F fails, so non-ASCII digits such as full-width ones are
        // rejected.
        if (c > 0x7F) return false;
        ascii += static_cast<char>(c);
    }
    return true;
}

bool isText(uint16_t type) {
    return type == WmiVariant::BSTR || type == WmiVariant::LPWSTR || type == WmiVariant::LPSTR;
}

// BOOL counts as signed because it is stored as 0 or -1 in integer.
bool isSigned(uint16_t type) { return type == WmiVariant::I4 || type == WmiVariant::I8 || type == WmiVariant::BOOL; }

bool isUnsigned(uint16_t type) { return type == WmiVariant::UI4 || type == WmiVariant::UI8; }

std::string decimalText(const WmiVariant &value) {
    char buffer[64];
    // With %.15g, 0.1 prints as "0.1" and 1e20 as "1e+20".
    if (isSigned(value.type))
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.integer));
    else if (isUnsigned(value.type))
        std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value.unsignedInteger));
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", value.real);
    return buffer;
}

// A number of any of the integer types as sign and magnitude.
struct Number {
    bool negative = false;
    uint64_t magnitude = 0;
};

HRESULT toNumber(const WmiVariant &source, Number &number) {
    if (isSigned(source.type)) {
        number.negative = source.integer < 0;
        // Negating through uint64_t handles INT64_MIN, whose magnitude 2^63 has no int64_t
        // counterpart.
        number.magnitude =
            number.negative ? 0 - static_cast<uint64_t>(source.integer) : static_cast<uint64_t>(source.integer);
        return WMI_S_OK;
    }
    if (isUnsigned(source.type)) {
        number.magnitude = source.unsignedInteger;
        return WMI_S_OK;
    }
    if (source.type == WmiVariant::R8) {
        // Values outside ±1.8e19 cannot fit a uint64_t magnitude, whose maximum is about 1.84e19.
        // NaN fails this test too, because every comparison with it is false.
        if (!(source.real > -1.8e19 && source.real < 1.8e19)) return WMI_E_OVERFLOW;
        number.negative = source.real < 0;
        // Rounds half away from zero: 2.5 gives 3 and -2.5 gives negative magnitude 3, while -0.4
        // rounds to 0 and loses its sign.
        number.magnitude = static_cast<uint64_t>((number.negative ? -source.real : source.real) + 0.5);
        if (number.magnitude == 0) number.negative = false;
        return WMI_S_OK;
    }
    // EMPTY reads as zero, the default Number.
    if (source.type == WmiVariant::EMPTY) return WMI_S_OK;
    if (!isText(source.type)) return WMI_E_TYPE_MISMATCH;
    std::string ascii;
    if (source.type == WmiVariant::LPSTR)
        ascii = source.narrowText;
    else if (!narrowAscii(source.wideText, ascii))
        return WMI_E_TYPE_MISMATCH;
    // Only spaces are trimmed; tabs and other whitespace then fail the digit check.
    size_t start = ascii.find_first_not_of(' ');
    const size_t end = ascii.find_last_not_of(' ');
    if (start == std::string::npos) return WMI_E_TYPE_MISMATCH;
    ascii = ascii.substr(start, end - start + 1);
    start = 0;
    if (ascii[0] == '-' || ascii[0] == '+') {
        number.negative = ascii[0] == '-';
        start = 1;
    }
    // A lone "+" or "-" is rejected.
    if (start >= ascii.size()) return WMI_E_TYPE_MISMATCH;
    for (size_t i = start; i < ascii.size(); ++i)
        if (ascii[i] < '0' || ascii[i] > '9') return WMI_E_TYPE_MISMATCH;
    errno = 0;
    number.magnitude = std::strtoull(ascii.c_str() + start, nullptr, 10);
    // With only digits left, strtoull can fail only by overflow, for instance on any value above
    // 18446744073709551615.
    if (errno == ERANGE) return WMI_E_OVERFLOW;
    if (number.magnitude == 0) number.negative = false;
    return WMI_S_OK;
}

HRESULT fitNumber(const Number &number, uint16_t targetType, WmiVariant &target) {
    WmiVariant result;
    result.type = targetType;
    switch (targetType) {
    case WmiVariant::I4:
        // A negative value may reach 0x80000000, but a positive one stops at 0x7FFFFFFF. So
        // "-2147483648" fits and "2147483648" overflows.
        if (number.negative ? number.magnitude > 0x80000000ull : number.magnitude > 0x7FFFFFFFull)
            return WMI_E_OVERFLOW;
        result.integer =
            number.negative ? -static_cast<int64_t>(number.magnitude) : static_cast<int64_t>(number.magnitude);
        break;
    case WmiVariant::I8:
        if (number.negative ? number.magnitude > 0x8000000000000000ull
                            : number.magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return WMI_E_OVERFLOW;
        // Negating in unsigned arithmetic turns magnitude 2^63 into INT64_MIN without signed
        // overflow.
        result.integer =
            number.negative ? static_cast<int64_t>(0 - number.magnitude) : static_cast<int64_t>(number.magnitude);
        break;
    case WmiVariant::UI4:
        // Any negative value overflows an unsigned target, even -1.
        if (number.negative || number.magnitude > 0xFFFFFFFFull) return WMI_E_OVERFLOW;
        result.unsignedInteger = number.magnitude;
        break;
    case WmiVariant::UI8:
        if (number.negative) return WMI_E_OVERFLOW;
        result.unsignedInteger = number.magnitude;
        break;
    default:
        // Non-integer targets such as R8 or BOOL give WMI_E_TYPE_MISMATCH.
        return WMI_E_TYPE_MISMATCH;
    }
    // target is written only on success, so a failed conversion leaves it unchanged.
    target = result;
    return WMI_S_OK;
}

} // namespace

WmiVariant WmiVariant::null() {
    WmiVariant value;
    value.type = NULL_VALUE;
    return value;
}

WmiVariant WmiVariant::fromText(const std::u16string &text) {
    WmiVariant value;
    value.type = BSTR;
    value.wideText = text;
    return value;
}

WmiVariant WmiVariant::fromInt32(int32_t number) {
    WmiVariant value;
    value.type = I4;
    value.integer = number;
    return value;
}

WmiVariant WmiVariant::fromInt64(int64_t number) {
    WmiVariant value;
    value.type = I8;
    value.integer = number;
    return value;
}

WmiVariant WmiVariant::fromUInt32(uint32_t number) {
    WmiVariant value;
    value.type = UI4;
    value.unsignedInteger = number;
    return value;
}

WmiVariant WmiVariant::fromUInt64(uint64_t number) {
    WmiVariant value;
    value.type = UI8;
    value.unsignedInteger = number;
    return value;
}

WmiVariant WmiVariant::fromDouble(double number) {
    WmiVariant value;
    value.type = R8;
    value.real = number;
    return value;
}

WmiVariant WmiVariant::fromBool(bool flag) {
    WmiVariant value;
    value.type = BOOL;
    // True is stored as -1, and conversion to text turns any non-zero integer into "True".
    value.integer = flag ? -1 : 0;
    return value;
}

HRESULT changeWmiVariantType(const WmiVariant &source, uint16_t targetType, WmiVariant &target) {
    // A value of the same type is copied as is, which is also the only way NULL_VALUE converts.
    if (source.type == targetType) {
        target = source;
        return WMI_S_OK;
    }
    if (source.type == WmiVariant::NULL_VALUE) return WMI_E_TYPE_MISMATCH;
    if (targetType == WmiVariant::BSTR || targetType == WmiVariant::LPWSTR || targetType == WmiVariant::LPSTR) {
        std::string text;
        // EMPTY becomes empty text, and BOOL becomes "True" or "False" rather than a number.
        if (source.type == WmiVariant::EMPTY)
            text.clear();
        else if (source.type == WmiVariant::BOOL)
            text = source.integer ? "True" : "False";
        else if (isSigned(source.type) || isUnsigned(source.type) || source.type == WmiVariant::R8)
            text = decimalText(source);
        else if (source.type == WmiVariant::LPSTR)
            text = source.narrowText;
        else if (source.type == WmiVariant::BSTR || source.type == WmiVariant::LPWSTR) {
            // Wide text converted to wide text keeps its wideText. Converted to LPSTR, it also
            // gets a UTF-8 copy in narrowText.
            WmiVariant result = source;
            result.type = targetType;
            if (targetType == WmiVariant::LPSTR) result.narrowText = toUtf8(fromWide(source.wideText));
            target = result;
            return WMI_S_OK;
        } else
            return WMI_E_TYPE_MISMATCH;
        // Narrow text goes to narrowText for LPSTR, and through UTF-8 conversion to wideText for
        // BSTR or LPWSTR. For example, I4 42 converted to BSTR yields "42".
        WmiVariant result;
        result.type = targetType;
        if (targetType == WmiVariant::LPSTR)
            result.narrowText = text;
        else
            result.wideText = toWide(fromUtf8(text));
        target = result;
        return WMI_S_OK;
    }
    // Every other target goes through the sign-and-magnitude form. For example, R8 -3.6 converted
    // to I4 gives -4, and the text " 17 " converted to UI4 gives 17.
    Number number;
    const HRESULT read = toNumber(source, number);
    if (read != WMI_S_OK) return read;
    return fitNumber(number, targetType, target);
}

} // namespace peru::win32
