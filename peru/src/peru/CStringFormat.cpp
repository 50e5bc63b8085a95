/*
 * Formats arguments into a printf-style template, one field at a time. The constructor copies the
 * literal text up to the first field and parses that field. Each do* call then consumes one
 * argument for the pending field, appends its text to result and calls goToNextFormatField, which
 * copies the literal text up to the following field and parses it. A '*' width or precision takes
 * an integer argument through doInt before the field's own value. Integers and strings are laid
 * out by this code; floating values and characters up to 127 go through snprintf with a spec
 * rebuilt into a growable buffer. toString is valid only once no field is waiting.
 */
#include "peru/CStringFormat.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/snprintfCLocale.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// A field with more flag characters than this is rejected, which also bounds how much of spec the
// flags take up.
constexpr int MAX_FLAGS = 5;
constexpr int32_t INT32_LIMIT = std::numeric_limits<int32_t>::max();

bool isFlag(int32_t c) {
    return c == '-' || c == '+' || c == '0' || c == ' ' || c == '#';
}

bool isDecimalDigit(int32_t c) {
    return c >= '0' && c <= '9';
}

// Decimal digits accumulate without overflow: an absurd width saturates.
int32_t addDigit(int32_t number, int32_t c) {
    // Example: 214748364 followed by '8' would give 2147483648, so it stays at INT32_LIMIT.
    const int64_t next = int64_t(number) * 10 + (c - '0');
    return next > INT32_LIMIT ? INT32_LIMIT : int32_t(next);
}

// A width or precision taken from an integer argument: negative counts as 0.
int32_t starArgument(int64_t value, bool isSigned) {
    if (isSigned && value < 0) return 0;
    // For an unsigned argument the bits are read as unsigned: -1 becomes 2^64-1 and is cut back to
    // INT32_LIMIT.
    const uint64_t magnitude = static_cast<uint64_t>(value);
    return magnitude > uint64_t(INT32_LIMIT) ? INT32_LIMIT : int32_t(magnitude);
}

// The one-character string of a code point; what no text can hold (a
// surrogate or a value beyond U+10FFFF) becomes U+FFFD.
String characterString(uint32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    char16_t units[2];
    int length = 1;
    if (code > 0xFFFF) {
        // Example: U+1F600 minus 0x10000 is 0xF600, which splits into 0x3D and 0x200, giving the
        // units D83D and DE00.
        units[0] = static_cast<char16_t>(0xD800 | ((code - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        length = 2;
    } else {
        units[0] = static_cast<char16_t>(code);
    }
    return stringFromWChar(units, length);
}

int digitCount(uint64_t magnitude, unsigned base) {
    // Zero has 0 digits. formatInteger supplies the '0' through its minimum of one position, and
    // none at all when the precision is 0.
    int digits = 0;
    for (; magnitude != 0; magnitude /= base) ++digits;
    return digits;
}

} // namespace

CStringFormat::CStringFormat(const String& templateText)
    : formatText(templateText), position(StringPos::BEGIN), result(String(u"")) {
    // Parsing at once puts the literal text in front of the first field into result before any
    // argument arrives.
    goToNextFormatField();
}

CStringFormat::~CStringFormat() {
    // The buffer is owned here and is replaced only by growBuffer.
    delete[] buffer;
}

void CStringFormat::appendTemplate(StringPos begin, StringPos end) {
    if (begin == end) return;
    result = result->append(String(formatText->substring(begin, end)));
}

void CStringFormat::appendLatin1(const char* text, int32_t length) {
    if (length <= 0) return;
    result = result->append(stringFromLatin1(text, length));
}

void CStringFormat::goToNextFormatField() {
    // Once the template is used up, further calls change nothing, so the state of the last field
    // stays as it is.
    if (position.isEnd()) return;
    fieldKind = NONE;
    conversion = 0;
    widthFromArgument = false;
    precisionFromArgument = false;
    width = -1;
    precision = -1;
    zeroPad = leftAlign = alternateForm = plusSign = spaceSign = false;
    // spec collects "%" and the flags here. rebuildSpec later appends the width, the precision and
    // the conversion letter.
    spec[0] = '%';
    spec[1] = 0;
    specLength = 1;

    StringPos copyPoint = position;
    StringPos percent = formatText->indexOf('%', copyPoint);
    int32_t c = 0;
    while (!percent.isEnd()) {
        StringPos behind = percent;
        formatText->nextChar(behind);
        StringPos next = behind;
        // Example "a%%b%d": the pair at 1 appends "a%" and resumes at 3. The '%' at 4 is followed
        // by 'd', which ends the loop, and "b" is appended.
        if (!readTemplateChar(next, c) || c != '%') break;
        // "%%": the text up to and including the first "%", then on behind the pair.
        appendTemplate(copyPoint, behind);
        copyPoint = next;
        percent = formatText->indexOf('%', copyPoint);
    }
    appendTemplate(copyPoint, percent.isEnd() ? StringPos::END : percent);
    // END while the field is parsed: an invalid field leaves the formatter
    // finished, with no field pending.
    position = StringPos::END;
    if (percent.isEnd()) return;

    StringPos at = percent;
    formatText->nextChar(at);
    // Every read inside a field throws when the template ends, so a template ending in "50%" is
    // rejected.
    readFieldChar(at, c);
    int flagCount = 0;
    while (isFlag(c)) {
        // Example: "%-+0 #-d" throws at its sixth flag.
        if (flagCount == MAX_FLAGS) throwFieldError("too many field flags specified in '");
        ++flagCount;
        switch (c) {
        case '-': leftAlign = true; break;
        case '+': plusSign = true; break;
        case '0': zeroPad = true; break;
        case ' ': spaceSign = true; break;
        case '#': alternateForm = true; break;
        }
        spec[specLength++] = static_cast<char>(c);
        spec[specLength] = 0;
        readFieldChar(at, c);
    }
    // A leading '0' has already been taken as a flag, so "%010d" sets zeroPad and then a width of
    // 10.
    if (c == '*') {
        widthFromArgument = true;
        readFieldChar(at, c);
    } else if (isDecimalDigit(c)) {
        width = 0;
        for (; isDecimalDigit(c); readFieldChar(at, c)) width = addDigit(width, c);
    }
    if (c == '.') {
        readFieldChar(at, c);
        if (c == '*') {
            precisionFromArgument = true;
            readFieldChar(at, c);
        } else {
            // "%.d", with no digits after the point, means a precision of 0.
            precision = 0;
            for (; isDecimalDigit(c); readFieldChar(at, c)) precision = addDigit(precision, c);
        }
    }
    // Length modifiers are read and dropped: which do* method is called decides how the value is
    // taken.
    skipLengthModifier(at, c);

    switch (c) {
    case 'c': case 'C': fieldKind = CHARACTER; break;
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': fieldKind = INTEGER; break;
    case 'e': case 'E': case 'f': case 'g': case 'G': fieldKind = FLOATING; break;
    case 's': case 'S': fieldKind = STRING; break;
    default: throwFieldError("invalid format string in '");
    }
    conversion = static_cast<char>(c);
    position = at;
}

void CStringFormat::skipLengthModifier(StringPos& at, int32_t& c) {
    switch (c) {
    case 'l':
    case 'h': {
        // A doubled letter, "hh" or "ll", is skipped as a whole. A single one is skipped on its
        // own.
        const int32_t letter = c;
        readFieldChar(at, c);
        if (c == letter) readFieldChar(at, c);
        break;
    }
    // After 'I' only "I64" is accepted.
    case 'I':
        readFieldChar(at, c);
        if (c != '6') throwFieldError("invalid format string in '");
        readFieldChar(at, c);
        if (c != '4') throwFieldError("invalid format string in '");
        readFieldChar(at, c);
        break;
    case 'L': case 'z': case 'j': case 't':
        readFieldChar(at, c);
        break;
    }
}

bool CStringFormat::readTemplateChar(StringPos& at, int32_t& c) const {
    // Fails at the end of the text, or when nextChar does not advance.
    if (at.charIndex < 0 || at.charIndex >= formatText->getLength()) return false;
    const StringPos before = at;
    c = formatText->nextChar(at);
    return at != before;
}

void CStringFormat::readFieldChar(StringPos& at, int32_t& c) const {
    if (!readTemplateChar(at, c)) throwFieldError("invalid format string in '");
}

void CStringFormat::doInt(int64_t value, bool isSigned) {
    // Pending stars are served first, width before precision, which is their order in the
    // template. Such a call produces no text and keeps the same field.
    if (widthFromArgument) {
        width = starArgument(value, isSigned);
        widthFromArgument = false;
        return;
    }
    if (precisionFromArgument) {
        precision = starArgument(value, isSigned);
        precisionFromArgument = false;
        return;
    }
    switch (fieldKind) {
    case FLOATING:
        // An unsigned value is taken through uint64_t, so -1 pushed as unsigned becomes 2^64-1,
        // not -1.0.
        doDouble(isSigned ? static_cast<double>(value) : static_cast<double>(static_cast<uint64_t>(value)));
        return;
    case CHARACTER:
        formatCharacterField(static_cast<uint32_t>(value));
        return;
    case INTEGER:
        formatInteger(value, isSigned);
        // Only this branch advances to the next field here: doDouble and formatCharacterField
        // advance on their own.
        goToNextFormatField();
        return;
    default:
        throwMismatch("CStringFormat::doInt");
    }
}

void CStringFormat::doChar(int32_t character) {
    // A character given to an integer field, or to a pending star, counts as its code point.
    if (fieldKind == INTEGER || widthFromArgument || precisionFromArgument) {
        doInt(static_cast<int64_t>(static_cast<uint32_t>(character)), true);
        return;
    }
    if (fieldKind != CHARACTER) throwMismatch("CStringFormat::doChar");
    formatCharacterField(static_cast<uint32_t>(character));
}

void CStringFormat::doDouble(double value) {
    throwIfStarPending("CStringFormat::doDouble");
    if (fieldKind != FLOATING) throwMismatch("CStringFormat::doDouble");
    rebuildSpec();
    for (;;) {
        // A result at least as large as the buffer means snprintf truncated: the buffer grows to
        // written+1 and the call is repeated. A negative result appends nothing, but the field is
        // still finished.
        const int written = snprintfCLocale(buffer, bufferSize, spec, value);
        if (written < 0) break;
        if (written < bufferSize) {
            appendLatin1(buffer, written);
            break;
        }
        growBuffer(int64_t(written) + 1);
    }
    goToNextFormatField();
}

void CStringFormat::doString(const String& value) {
    throwIfStarPending("CStringFormat::doString");
    if (fieldKind != STRING) throwMismatch("CStringFormat::doString");
    String text = value;
    int32_t length = text->getLength();
    // The precision keeps the first precision characters of the string.
    if (precision >= 0 && length > precision) {
        text = text->substring(0, precision);
        length = precision;
    }
    const bool padded = width > length;
    if (padded) {
        const int32_t padding = width - length;
        growBuffer(int64_t(padding) + 1);
        // zeroPad pads strings as well: "%05s" with "ab" gives "000ab", and "%-05s" gives "ab000".
        std::fill(buffer, buffer + padding, zeroPad ? '0' : ' ');
        buffer[padding] = 0;
        if (!leftAlign) appendLatin1(buffer, padding);
        result = result->append(text);
        if (leftAlign) appendLatin1(buffer, padding);
    } else {
        result = result->append(text);
    }
    goToNextFormatField();
}

void CStringFormat::formatCharacterField(uint32_t code) {
    // Codes above 127 go out as text through doString, which pads them, truncates them and moves
    // on to the next field.
    if (code > 127) {
        fieldKind = STRING;
        doString(characterString(code));
        return;
    }
    rebuildSpec();
    int written = std::snprintf(buffer, bufferSize, spec, static_cast<int>(code));
    // An error gives 0 characters, and a truncated result is cut to what the buffer holds.
    written = std::clamp(written, 0, bufferSize - 1);
    // Counted, so that the character 0 and any padding behind it are kept.
    appendLatin1(buffer, written);
    goToNextFormatField();
}

void CStringFormat::formatInteger(int64_t value, bool isSigned) {
    const bool hexadecimal = conversion == 'x' || conversion == 'X';
    const unsigned base = hexadecimal ? 16 : conversion == 'o' ? 8 : 10;
    const bool signedDecimal = base == 10 && isSigned;
    const bool negative = signedDecimal && value < 0;
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Decimal and octal use only the first ten digit characters, so the choice of case matters
    // only for hexadecimal.
    const char* digitChars = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";

    char sign = 0;
    // A sign appears only for signed decimal. '+' wins over ' ', and 'u', 'o' and 'x' never get
    // one.
    if (signedDecimal) sign = negative ? '-' : plusSign ? '+' : spaceSign ? ' ' : 0;
    char prefix[2] = {};
    int prefixLength = 0;
    if (alternateForm && base == 16) {
        prefix[0] = '0';
        prefix[1] = conversion;
        prefixLength = 2;
    } else if (alternateForm && base == 8) {
        prefix[0] = '0';
        prefixLength = 1;
    }

    const int digits = digitCount(magnitude, base);
    // Example "%06d" with -42: 2 digits and a sign make 3, so 3 are missing, and zeroPad adds them
    // as zeros: "-00042".
    int64_t positions = precision >= 0 ? std::max<int64_t>(precision, digits) : std::max(digits, 1);
    const int64_t signAndPrefix = (sign ? 1 : 0) + prefixLength;
    int64_t leadingSpaces = 0;
    int64_t trailingSpaces = 0;
    if (width > signAndPrefix + positions) {
        const int64_t missing = width - (signAndPrefix + positions);
        if (leftAlign) {
            trailingSpaces = missing;
        } else if (zeroPad) {
            positions += missing;
        } else {
            leadingSpaces = missing;
        }
    }
    const int64_t fieldLength = leadingSpaces + signAndPrefix + positions + trailingSpaces;
    growBuffer(fieldLength + 1);

    char* out = buffer;
    out = std::fill_n(out, leadingSpaces, ' ');
    if (sign) *out++ = sign;
    out = std::copy_n(prefix, prefixLength, out);
    out = std::fill_n(out, positions - digits, '0');
    char* digitEnd = out + digits;
    uint64_t rest = magnitude;
    // Exactly digits characters are written, from the right, so the zero padding in front is left
    // as it is.
    for (char* digit = digitEnd; digit != out; rest /= base) *--digit = digitChars[rest % base];
    out = std::fill_n(digitEnd, trailingSpaces, ' ');
    *out = 0;
    appendLatin1(buffer, static_cast<int32_t>(fieldLength));
}

void CStringFormat::rebuildSpec() {
    const auto appendSpec = [this](const char* text) {
        while (*text && specLength < int32_t(sizeof spec) - 1) spec[specLength++] = *text++;
        spec[specLength] = 0;
    };
    char number[16];
    if (zeroPad) appendSpec("0");
    if (width >= 0) {
        // By this point a '*' width has already been stored, so it takes part in the spec like a
        // written one.
        std::snprintf(number, sizeof number, "%d", width);
        appendSpec(number);
    }
    if (precision >= 0) {
        std::snprintf(number, sizeof number, ".%d", precision);
        appendSpec(number);
    }
    const char letter[2] = {conversion, 0};
    appendSpec(letter);

    int64_t needed = 0;
    if (fieldKind == CHARACTER) {
        // A rough upper bound on the output. "%10.2f" reserves max(10, 308) + 2 + 1 + 21 = 332,
        // and "%e" without width or precision reserves 1 + 20 + 1 + 21 + 21 = 64. doDouble still
        // grows the buffer if snprintf needs more.
        needed = std::max(width, 1) + 21;
    } else {
        const int32_t widest = conversion == 'e' || conversion == 'E' ? 1 : 308;
        needed = int64_t(std::max(width, widest)) + (precision >= 0 ? precision : 20) + 1 + 21;
        if (conversion != 'f') needed += 21;
    }
    growBuffer(needed);
    buffer[0] = 0;
}

void CStringFormat::growBuffer(int64_t size) {
    if (size <= bufferSize) return;
    // A size that int32 cannot hold is reported as an allocation failure.
    if (size > INT32_LIMIT) throw std::bad_alloc();
    // The old contents are not kept: every caller writes the buffer afresh.
    char* grown = new char[static_cast<size_t>(size)];
    delete[] buffer;
    buffer = grown;
    bufferSize = static_cast<int32_t>(size);
}

String CStringFormat::toString() const {
    // This also throws while a '*' is still waiting for its integer.
    if (fieldKind != NONE || widthFromArgument || precisionFromArgument) {
        throw CInvalidObjectStateError(
            String("CStringFormat: not all parameters have been pushed in yet."), nullptr,
            &typeid(CStringFormat));
    }
    return result;
}

void CStringFormat::throwIfStarPending(const char* operation) const {
    if (widthFromArgument) throwArgumentError(operation, "expected integer value (field width) in '");
    if (precisionFromArgument)
        throwArgumentError(operation, "expected integer value (field precision) in '");
}

void CStringFormat::throwMismatch(const char* operation) const {
    throwArgumentError(operation, "argument does not match the field's format specification for '");
}

void CStringFormat::throwFieldError(const char* message) const {
    throwArgumentError("CStringFormat::goToNextFormatField", message);
}

void CStringFormat::throwArgumentError(const char* operation, const char* message) const {
    // The object is named by its class: its own text is not available while
    // a field is pending.
    throw CInvalidArgError(String(operation), String(message) + formatText + "'", nullptr,
                           &typeid(CStringFormat));
}

} // namespace peru
