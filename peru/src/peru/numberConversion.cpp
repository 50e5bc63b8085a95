/*
 * Parses integers of a given base from strings, formats integers as text, and reads numbers out of
 * boxed objects. Each parser reads an optional sign and digits through a CStringCursor. The
 * whole-string forms then require that every character was used, and the Default forms turn any
 * CException into the given default. The get functions try the box interfaces in a fixed order for
 * each target type and convert or truncate what the first match holds.
 */
#include "peru/numberConversion.h"

#include <cmath>
#include <limits>

#include "peru/CParseError.h"
#include "peru/CStringCursor.h"
#include "peru/CStringFormat.h"
#include "peru/IBool.h"
#include "peru/IDouble.h"
#include "peru/IFloat.h"
#include "peru/IInt.h"
#include "peru/IInt64.h"
#include "peru/cast.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

[[noreturn]] void throwIntegerParseError() {
    throw CParseError(String("Error parsing integer."));
}

// The value of c as a digit (0-9, then A-Z or a-z as 10-35); 36 for others.
uint32_t digitValue(uint32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    // 36 is at least as large as any base up to 36, so isDigitOfBase rejects such a character for
    // all of them.
    return 36;
}

bool isDigitOfBase(uint32_t c, int base) {
    return static_cast<int>(digitValue(c)) < base;
}

// Digits of base from the cursor's character on, at most charsLeft of them;
// the value wraps in U. Throws when no digit is read.
template <class U>
U parseDigits(CStringCursor& cursor, int charsLeft, int* consumed, int base) {
    if (charsLeft <= 0) throwIntegerParseError();
    U result = 0;
    int digits = 0;
    uint32_t c = 0;
    // The count is checked before next(), so no character beyond the limit is read; the character
    // that ends the loop is read but not counted.
    while (digits < charsLeft && cursor.next(c) && isDigitOfBase(c, base)) {
        // For base 16 and "1F": 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
        result = static_cast<U>(result * static_cast<U>(base) + digitValue(c));
        ++digits;
    }
    // An empty text, or one starting with a non-digit, raises.
    if (digits == 0) throwIntegerParseError();
    if (consumed) *consumed = digits;
    return result;
}

template <class U>
U parseUnsignedPrefixOf(const String& text, int* consumed, int base) {
    CStringCursor cursor;
    cursor.initString(text);
    return parseDigits<U>(cursor, text->getLength(), consumed, base);
}

// An optional sign, then digits; a minus sign negates in two's complement.
template <class S>
S parseSignedPrefixOf(const String& text, int* consumed, int base) {
    using U = std::make_unsigned_t<S>;
    const int length = text->getLength();
    if (length <= 0) throwIntegerParseError();
    CStringCursor cursor;
    cursor.initString(text);
    uint32_t first = 0;
    cursor.next(first);
    const bool negative = first == '-';
    if (!negative && first != '+') {
        // No sign: the cursor goes back to the start so the first character is parsed as a digit,
        // over the full length.
        cursor.seek(StringPos::BEGIN);
        return static_cast<S>(parseDigits<U>(cursor, length, consumed, base));
    }
    int digits = 0;
    // After a sign at most length - 1 digits remain; a lone "-" passes 0 and raises.
    U magnitude = parseDigits<U>(cursor, length - 1, &digits, base);
    if (consumed) *consumed = digits + 1;
    // For "-5" as int32_t, magnitude 5 becomes 0xFFFFFFFB, which casts to -5; "-2147483648" gives
    // 0x80000000, INT_MIN.
    if (negative) magnitude = static_cast<U>(U(0) - magnitude);
    return static_cast<S>(magnitude);
}

template <class T, class Prefix>
T parseWhole(const String& text, int base, Prefix prefix) {
    int consumed = 0;
    const T value = prefix(text, &consumed, base);
    // Trailing characters fail the whole parse: "12x" consumes 2 of 3 and raises.
    if (consumed != text->getLength()) throwIntegerParseError();
    return value;
}

// Truncation toward zero that saturates out-of-range values (and reads NaN
// as 0) instead of leaving the conversion undefined.
template <class I>
I truncateToInteger(double value) {
    if (std::isnan(value)) return 0;
    // For int64_t the max converts to 2^63 as a double, so every value from 2^63 up saturates
    // instead of being cast.
    if (value >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (value <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(value);
}

// The boxed value of object if it provides Box, held while it is read.
template <class Box, class Read>
bool readBoxed(IBase* object, Read read) {
    // Without the interface, read is never called and false is returned, so the caller's default
    // survives.
    Box* box = tryCast<Box>(object);
    if (!box) return false;
    P<Box> held(box);
    read(held->getValue());
    return true;
}

} // namespace

// "+7" gives 7, while " 7" raises because the blank is neither a sign nor a digit.
int32_t parseInt(const String& text, int base) {
    return parseWhole<int32_t>(text, base, parseIntPrefix);
}

int32_t parseIntDefault(const String& text, int32_t defaultValue, int base) {
    try {
        return parseInt(text, base);
    } catch (const CException&) {
        return defaultValue;
    }
}

int32_t parseIntPrefix(const String& text, int* consumed, int base) {
    return parseSignedPrefixOf<int32_t>(text, consumed, base);
}

uint32_t parseUnsigned(const String& text, int base) {
    return parseWhole<uint32_t>(text, base, parseUnsignedPrefix);
}

uint32_t parseUnsignedPrefix(const String& text, int* consumed, int base) {
    return parseUnsignedPrefixOf<uint32_t>(text, consumed, base);
}

int64_t parseInt64(const String& text, int base) {
    return parseWhole<int64_t>(text, base, parseInt64Prefix);
}

int64_t parseInt64Default(const String& text, int64_t defaultValue, int base) {
    try {
        return parseInt64(text, base);
    } catch (const CException&) {
        return defaultValue;
    }
}

int64_t parseInt64Prefix(const String& text, int* consumed, int base) {
    return parseSignedPrefixOf<int64_t>(text, consumed, base);
}

uint64_t parseUnsigned64(const String& text, int base) {
    return parseWhole<uint64_t>(text, base, parseUnsigned64Prefix);
}

uint64_t parseUnsigned64Prefix(const String& text, int* consumed, int base) {
    return parseUnsignedPrefixOf<uint64_t>(text, consumed, base);
}

String intToString(int32_t value) {
    char16_t text[16];
    int length = 0;
    // Digits of the magnitude in reverse, computed unsigned so INT_MIN works.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // A 32-bit magnitude has at most ten digits, so with the sign both buffers are large enough.
    char16_t reversed[12];
    int digits = 0;
    do {
        // For 120 the digits come out as 0, 2, 1 and are written back as "120"; the do loop writes
        // "0" for zero.
        reversed[digits++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) text[length++] = u'-';
    while (digits > 0) text[length++] = reversed[--digits];
    return stringFromWChar(text, length);
}

String int64ToString(int64_t value) {
    CStringFormat format(String("%d"));
    format.doInt(value, true);
    return format.getText();
}

bool isDigitsOnly(const String& text) {
    // A null string is not digits, but an empty one is: the loop never runs and true is returned.
    if (text->isNull()) return false;
    CStringCursor cursor;
    cursor.initString(text);
    uint32_t c = 0;
    while (cursor.next(c)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool getBool(IBase* object, bool defaultValue) {
    bool value = defaultValue;
    readBoxed<IBool>(object, [&](bool boxed) { value = boxed; });
    return value;
}

int32_t getInt(IBase* object, int32_t defaultValue) {
    int32_t value = defaultValue;
    // Tries IInt, then IInt64, IDouble and IFloat; the first box found decides, and with none the
    // default stays.
    if (readBoxed<IInt>(object, [&](int32_t boxed) { value = boxed; })) return value;
    if (readBoxed<IInt64>(object, [&](int64_t boxed) {
            // Keeps the low 32 bits: 0x100000005 gives 5.
            value = static_cast<int32_t>(static_cast<uint32_t>(boxed));
        }))
        return value;
    // Fractions are cut toward zero and out-of-range values clamp: 3.9 gives 3, 1e10 gives
    // INT32_MAX.
    if (readBoxed<IDouble>(object, [&](double boxed) { value = truncateToInteger<int32_t>(boxed); }))
        return value;
    readBoxed<IFloat>(object, [&](float boxed) { value = truncateToInteger<int32_t>(boxed); });
    return value;
}

int64_t getInt64(IBase* object, int64_t defaultValue) {
    int64_t value = defaultValue;
    // The order here is IInt64, IDouble, IInt, then IFloat.
    if (readBoxed<IInt64>(object, [&](int64_t boxed) { value = boxed; })) return value;
    if (readBoxed<IDouble>(object, [&](double boxed) { value = truncateToInteger<int64_t>(boxed); }))
        return value;
    if (readBoxed<IInt>(object, [&](int32_t boxed) { value = boxed; })) return value;
    readBoxed<IFloat>(object, [&](float boxed) { value = truncateToInteger<int64_t>(boxed); });
    return value;
}

float getFloat(IBase* object, float defaultValue) {
    float value = defaultValue;
    // The order is IFloat, IDouble, IInt64, IInt; doubles and large integers may round when made
    // float.
    if (readBoxed<IFloat>(object, [&](float boxed) { value = boxed; })) return value;
    if (readBoxed<IDouble>(object, [&](double boxed) { value = static_cast<float>(boxed); }))
        return value;
    if (readBoxed<IInt64>(object, [&](int64_t boxed) { value = static_cast<float>(boxed); }))
        return value;
    readBoxed<IInt>(object, [&](int32_t boxed) { value = static_cast<float>(boxed); });
    return value;
}

double getDouble(IBase* object, double defaultValue) {
    double value = defaultValue;
    // The order is IDouble, IFloat, IInt64, IInt; an IInt64 above 2^53 may round.
    if (readBoxed<IDouble>(object, [&](double boxed) { value = boxed; })) return value;
    if (readBoxed<IFloat>(object, [&](float boxed) { value = boxed; })) return value;
    if (readBoxed<IInt64>(object, [&](int64_t boxed) { value = static_cast<double>(boxed); }))
        return value;
    readBoxed<IInt>(object, [&](int32_t boxed) { value = boxed; });
    return value;
}

} // namespace peru
