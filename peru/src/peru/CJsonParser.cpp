/*
 * A recursive-descent JSON parser that works on an in-memory UTF-16 copy of the text and builds
 * IVariant trees of maps, arrays, strings, 64-bit integers or doubles, booleans and null. parse
 * sets the cursor fields m_text, m_count and m_next. Each parse method starts at m_next and leaves
 * it just behind the value it read, and skipIgnoredChars runs before each token. m_string and
 * m_number are scratch buffers reused between values, and m_keys lets equal object keys share one
 * String within a document. Nesting depth is checked against MAX_NESTING_DEPTH for each container.
 */
#include "peru/CJsonParser.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "peru/CEndOfStreamError.h"
#include "peru/CJsonParserError.h"
#include "peru/CParseError.h"
#include "peru/CTextFileReader.h"
#include "peru/CVariantArray.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantMap.h"
#include "peru/CVariantNull.h"
#include "peru/CVariantString.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/textFileTypes.h"

namespace peru {

namespace {

// UTF-16 surrogate ranges: high halves are D800 to DBFF and low halves are DC00 to DFFF.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Returns -1 for a character that is not a hex digit; readUnicodeUnit rejects that case.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Numbers are JSON's, never the user's locale's: "." is the decimal point.
double parseDoubleCLocale(const std::string& literal) {
    // The "C" locale is created once, on the first call, and reused after that.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(literal.c_str(), nullptr, cLocale);
}

String stringOf(const std::u16string& text) {
    return stringFromWChar(text.data(), static_cast<int>(text.size()));
}

} // namespace

CJsonParser::CJsonParser() = default;

CJsonParser::~CJsonParser() = default;

P<IVariant> CJsonParser::parse(const String& text) {
    // Empty text gives null rather than an error. Non-empty text with no '{' or '[' runs the skip
    // loop to the end, where peekChar throws.
    if (text->isEmpty()) return nullptr;
    const String wide = toWCharString(text);
    m_text = static_cast<const char16_t*>(wide.getData());
    // m_count counts UTF-16 units: two bytes each.
    m_count = wide->getByteLength() / 2;
    m_next = 0;
    m_keys.clear();

    // Anything before the first '{' or '[' is dropped, so the top level is always an object or an
    // array.
    for (char16_t c = peekChar(); c != u'{' && c != u'['; c = peekChar()) readChar();
    if (peekChar() == u'{') return parseObject(1);
    return parseArray(1);
}

P<IVariant> CJsonParser::parse(const P<IURI>& uri) {
    P<CTextFileReader> reader =
        createObject<CTextFileReader>(__FILE__, __LINE__, uri.get(), TEXT_ENCODING_UTF8);
    return parse(reader->getText());
}

char16_t CJsonParser::peekChar() const {
    if (!hasMoreChars()) throw CParseError(String("unexpected end of stream"));
    return m_text[m_next];
}

// The character is consumed even when it does not match. The reported place is m_next*2 after the
// read: a mismatch at unit 3 leaves m_next at 4 and reports 8.
char16_t CJsonParser::expect(char16_t c) {
    if (!hasMoreChars()) throw CParseError(String("unexspected end of stream"));
    const char16_t found = readChar();
    if (found == c) return c;
    // The place is given in bytes of UTF-16 text behind the character read.
    throw CParseError(unexpectedCharMessage(c, m_next * 2, found));
}

void CJsonParser::expectIgnoreCase(char16_t c) {
    expect(caseFormOf(c, peekChar()));
}

// Throws if the text ends while skipping, so callers can peek right after this call without
// checking for the end.
void CJsonParser::skipIgnoredChars() {
    while (hasMoreChars() && isIgnoredChar(m_text[m_next])) ++m_next;
    if (!hasMoreChars())
        throw CParseError(String("end of stream found while advancing ignored chars"));
}

// The top-level container is depth 1, and each container nested inside it adds one.
void CJsonParser::checkDepth(int depth) {
    if (depth > MAX_NESTING_DEPTH) throw CJsonParserError(String("nesting too deep"), position());
}

// The first character decides the type. Uppercase 'T', 'F' and 'N' are sent to the same parsers as
// the lowercase letters.
P<IVariant> CJsonParser::parseValue(int depth) {
    skipIgnoredChars();
    switch (peekChar()) {
    case u'"':
        return createObject<CVariantString>(__FILE__, __LINE__, parseString());
    case u'-':
    case u'0': case u'1': case u'2': case u'3': case u'4':
    case u'5': case u'6': case u'7': case u'8': case u'9':
        return parseNumber();
    case u't': case u'f': case u'T': case u'F':
        return parseBool();
    case u'n': case u'N':
        return parseNull();
    case u'[':
        return parseArray(depth + 1);
    case u'{':
        return parseObject(depth + 1);
    default:
        throw CJsonParserError(String("unknown object for parse value"), position());
    }
}

// An empty object returns early. After that, entries repeat while a ',' follows a value. A comma
// before '}' makes parseKey fail, because it then expects a '"'.
P<CVariantMap> CJsonParser::parseObject(int depth) {
    skipIgnoredChars();
    checkDepth(depth);
    expect(u'{');
    P<CVariantMap> object = newVariantMap(__FILE__, __LINE__);
    skipIgnoredChars();
    if (peekChar() == u'}') {
        readChar();
        return object;
    }
    for (;;) {
        skipIgnoredChars();
        const String key = parseKey();
        skipIgnoredChars();
        expect(u':');
        skipIgnoredChars();
        object->set(key, parseValue(depth));
        skipIgnoredChars();
        if (peekChar() != u',') break;
        readChar();
    }
    skipIgnoredChars();
    expect(u'}');
    return object;
}

// Like parseObject: an empty array returns early, and values are then read while ',' separators
// follow.
P<CVariantArray> CJsonParser::parseArray(int depth) {
    skipIgnoredChars();
    checkDepth(depth);
    expect(u'[');
    skipIgnoredChars();
    P<CVariantArray> array = createObject<CVariantArray>(__FILE__, __LINE__);
    if (peekChar() == u']') {
        readChar();
        return array;
    }
    array->add(parseValue(depth));
    skipIgnoredChars();
    while (peekChar() == u',') {
        readChar();
        array->add(parseValue(depth));
        skipIgnoredChars();
    }
    expect(u']');
    return array;
}

String CJsonParser::parseString() {
    readString();
    return stringOf(m_string);
}

// Records repeat their keys: one string object serves every key of the same
// text (strings never change, so maps can share them).
String CJsonParser::parseKey() {
    readString();
    // Keys longer than MAX_SHARED_KEY_LENGTH are never cached. Once the cache holds
    // MAX_SHARED_KEYS entries, new keys are built fresh each time, while cached keys are still
    // reused.
    if (m_string.size() > MAX_SHARED_KEY_LENGTH) return stringOf(m_string);
    auto found = m_keys.find(m_string);
    if (found != m_keys.end()) return found->second;
    String key = stringOf(m_string);
    if (m_keys.size() < MAX_SHARED_KEYS) m_keys.emplace(m_string, key);
    return key;
}

// Alternates between appending a run of plain characters and decoding one escape, until the
// closing quote. If the text ends inside the string, the loop exits to the throw at the bottom.
void CJsonParser::readString() {
    skipIgnoredChars();
    expect(u'"');
    std::u16string& text = m_string;
    text.clear();
    for (;;) {
        appendPlainRun(text);
        if (!hasMoreChars()) break;
        if (readChar() == u'"') return;
        // Marks where the escape began; lone-surrogate errors report this place.
        const int64_t escapeStart = position() - 1;
        if (!hasMoreChars()) break;
        const char16_t escaped = readChar();
        switch (escaped) {
        case u'"': case u'/': case u'\\': text.push_back(escaped); break;
        case u'b': text.push_back(u'\b'); break;
        case u'f': text.push_back(u'\f'); break;
        case u'n': text.push_back(u'\n'); break;
        case u'r': text.push_back(u'\r'); break;
        case u't': text.push_back(u'\t'); break;
        case u'u': case u'U': appendUnicodeEscape(text, escapeStart); break;
        default: {
            const char16_t unknown[2] = {escaped, 0};
            throw CJsonParserError(String("unknown char in excaped string: ") + unknown,
                                   position() - 1);
        }
        }
    }
    throw CJsonParserError(String("unexspected end of stream"), position());
}

// Stops at a quote, a backslash or the end of the text. Raw control characters are copied
// unchanged.
void CJsonParser::appendPlainRun(std::u16string& text) {
    const int64_t start = m_next;
    while (m_next < m_count && m_text[m_next] != u'"' && m_text[m_next] != u'\\') ++m_next;
    text.append(m_text + start, static_cast<size_t>(m_next - start));
}

// Needs four units left, read as big-endian hex: "00e9" gives 0xE9.
char16_t CJsonParser::readUnicodeUnit() {
    if (m_count - m_next < 4) {
        throw CJsonParserError(String("stream size to small for reading unicode char"), position());
    }
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(readChar());
        if (digit < 0) {
            throw CJsonParserError(String("could not parse unicode escaped string"), position() - 1);
        }
        unit = unit * 16 + digit;
    }
    return static_cast<char16_t>(unit);
}

void CJsonParser::appendUnicodeEscape(std::u16string& text, int64_t escapeStart) {
    const char16_t unit = readUnicodeUnit();
    const String lone("lone surrogate in unicode escaped string");
    if (isLowSurrogate(unit)) throw CJsonParserError(lone, escapeStart);
    if (!isHighSurrogate(unit)) {
        text.push_back(unit);
        return;
    }
    // The low half must follow at once as an escape of its own.
    if (!hasMoreChars() || peekChar() != u'\\') throw CJsonParserError(lone, escapeStart);
    readChar();
    if (!hasMoreChars()) throw CJsonParserError(lone, escapeStart);
    const char16_t marker = readChar();
    if (marker != u'u' && marker != u'U') throw CJsonParserError(lone, escapeStart);
    const char16_t low = readUnicodeUnit();
    if (!isLowSurrogate(low)) throw CJsonParserError(lone, escapeStart);
    text.push_back(unit);
    text.push_back(low);
}

// First finds the extent of the number without checking its shape, then converts the text it
// found. For "-12.5e+3" the literal becomes "-12.5e3" and gives a double. In "07" only the "0" is
// read, and the '7' makes the enclosing container's ',' check fail.
P<IVariant> CJsonParser::parseNumber() {
    const int64_t start = m_next;
    if (hasMoreChars() && m_text[m_next] == u'-') ++m_next;
    // A leading zero is the whole integer part; digits after it are left unread.
    if (nextIsZero()) {
        ++m_next;
    } else {
        while (nextIsDigit()) ++m_next;
    }
    bool isDouble = false;
    if (hasMoreChars() && m_text[m_next] == u'.') {
        isDouble = true;
        ++m_next;
        while (nextIsDigit()) ++m_next;
    }
    if (hasMoreChars() && (m_text[m_next] == u'e' || m_text[m_next] == u'E')) {
        isDouble = true;
        ++m_next;
        // An exponent sign may be '-' or '+'; the '-' is tested first.
        if (hasMoreChars() && m_text[m_next] == u'-') ++m_next;
        if (hasMoreChars() && m_text[m_next] == u'+') ++m_next;
        while (nextIsDigit()) ++m_next;
    }
    // The literal is all ASCII; an exponent's "+" is left out of it.
    std::string& literal = m_number;
    literal.clear();
    for (int64_t i = start; i < m_next; ++i) {
        if (m_text[i] != u'+') literal += static_cast<char>(m_text[i]);
    }
    if (!isDouble) {
        // A literal that does not end in a digit, such as a lone "-", gives the integer 0.
        const bool hasDigits = !literal.empty() && isDigit(static_cast<char16_t>(literal.back()));
        if (!hasDigits) return createObject<CVariantInt64>(__FILE__, __LINE__, 0LL);
        long long value = 0;
        const char* end = literal.data() + literal.size();
        // from_chars fails when the value is out of range. "9223372036854775808" therefore falls
        // through and is read as the double 9.223372036854776e18.
        if (std::from_chars(literal.data(), end, value).ec == std::errc()) {
            return createObject<CVariantInt64>(__FILE__, __LINE__, value);
        }
        // Beyond 64 bits an integer is kept as near as a double can hold it.
    }
    return createObject<CVariantDouble>(__FILE__, __LINE__, parseDoubleCLocale(literal));
}

// Only the exact lowercase words "true" and "false" are accepted. Any other word throws, and the
// error reports where the word starts.
P<IVariant> CJsonParser::parseBool() {
    const int64_t start = position();
    (void)peekChar();
    // Four characters are read at once, as a stream read would: fewer left
    // end the stream.
    if (m_count - m_next < 4) throw CEndOfStreamError();
    const std::u16string_view word(m_text + m_next, 4);
    m_next += 4;
    if (word == u"true") return createObject<CVariantBoolean>(__FILE__, __LINE__, true);
    if (word == u"fals" && hasMoreChars() && peekChar() == u'e') {
        readChar();
        return createObject<CVariantBoolean>(__FILE__, __LINE__, false);
    }
    throw CJsonParserError(String("could not parse boolean value"), start);
}

// Each failure is rethrown as a CJsonParserError that reports the place of the letter being
// checked.
P<IVariant> CJsonParser::parseNull() {
    int64_t checked = position();
    try {
        for (char16_t c : {u'n', u'u', u'l', u'l'}) {
            checked = position();
            expectIgnoreCase(c);
        }
    } catch (const CParseError& error) {
        throw CJsonParserError(error.getMessage(), checked);
    }
    return createObject<CVariantNull>(__FILE__, __LINE__);
}

} // namespace peru
