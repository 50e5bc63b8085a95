#pragma once
// Turns JSON text into a tree of variants: objects become CVariantMap, arrays
// CVariantArray, and strings, numbers, truth values and nulls their variant
// kinds. A number without fraction or exponent is a 64-bit integer (a double
// when it does not fit); any other number is a double. Text before the first
// "{" or "[" and after the top-level value is ignored. Failures are
// CJsonParserError or the parser base's CParseError; no partial tree is
// returned.
//
//   P<IVariant> tree = CJsonParser().parse(String(u"{\"a\":[1,2.5]}"));

#include <cstdint>
#include <string>
#include <unordered_map>

#include "peru/CParserBase.h"
#include "peru/IURI.h"
#include "peru/IVariant.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CVariantArray;
class CVariantMap;

class CJsonParser : public CParserBase {
public:
    // Objects and arrays nested deeper than this are refused, so that hostile
    // text cannot exhaust the stack.
    static constexpr int MAX_NESTING_DEPTH = 512;

    CJsonParser();
    ~CJsonParser() override;

    // The top-level object or array; null for an empty text.
    P<IVariant> parse(const String& text);
    // Reads the whole file (by its byte-order mark, UTF-8 without one) and
    // parses its text.
    P<IVariant> parse(const P<IURI>& uri);

private:
    P<IVariant> parseValue(int depth);
    P<CVariantMap> parseObject(int depth);
    P<CVariantArray> parseArray(int depth);
    String parseString();
    String parseKey();
    // Decodes a quoted string into m_string.
    void readString();
    P<IVariant> parseNumber();
    P<IVariant> parseBool();
    P<IVariant> parseNull();

    // One \u escape after its "u": the UTF-16 unit of four hexadecimal digits.
    char16_t readUnicodeUnit();
    // Appends the unit of a \u escape, joining a surrogate pair into one
    // character; escapeStart is where the backslash stood.
    void appendUnicodeEscape(std::u16string& text, int64_t escapeStart);
    // Consumes characters up to the next quotation mark or backslash.
    void appendPlainRun(std::u16string& text);
    void checkDepth(int depth);

    // The text is read straight from its UTF-16 units; these do what the
    // parser base's services of the same names do on a stream, with the same
    // errors.
    bool hasMoreChars() const { return m_next < m_count; }
    char16_t peekChar() const;
    char16_t readChar() { return m_text[m_next++]; }
    char16_t expect(char16_t c);
    void expectIgnoreCase(char16_t c);
    void skipIgnoredChars();
    bool nextIsDigit() const { return hasMoreChars() && m_text[m_next] >= u'0' && m_text[m_next] <= u'9'; }
    bool nextIsZero() const { return hasMoreChars() && m_text[m_next] == u'0'; }
    // The index of the next unconsumed character.
    int64_t position() const { return m_next; }

    // Bounds on the keys shared within one parse, so that hostile text cannot
    // make the table grow without end.
    static constexpr size_t MAX_SHARED_KEY_LENGTH = 64;
    static constexpr size_t MAX_SHARED_KEYS = 1024;

    std::u16string m_string; // the characters of the string being parsed
    std::string m_number;    // the literal of the number being parsed
    std::unordered_map<std::u16string, String> m_keys; // keys met in this parse
    const char16_t* m_text = nullptr;
    int64_t m_count = 0;
    int64_t m_next = 0;
};

} // namespace peru
