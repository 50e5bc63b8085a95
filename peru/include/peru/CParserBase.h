#pragma once
// The base of the framework's hand-written text parsers: reads UTF-16 code
// units (two little-endian bytes each) from a peekable stream and offers the
// character-level services they share. The derived parser sets the stream,
// normally a CPeekableInStream over a CStringInStream of the wide text,
// before it uses any service; failures are CParseError.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/CPeekableInStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CParserBase : public CObject {
public:
    CParserBase();
    ~CParserBase() override;

    CParserBase(const CParserBase&) = delete;
    CParserBase& operator=(const CParserBase&) = delete;

protected:
    void setStream(P<CPeekableInStream> stream) { m_stream = std::move(stream); }

    bool hasMoreChars();
    // The next character without consuming it.
    char16_t peekChar();
    // Consumes the next character, which must be c.
    char16_t expect(char16_t c);
    // Consumes the next character, which must be c in either case.
    void expectIgnoreCase(char16_t c);
    // Passes over tab, line feed, carriage return and space; the text must
    // go on after them.
    void skipIgnoredChars();
    // CEndOfStreamError when fewer characters are left.
    void skipChars(int32_t count);
    // 0 to 9 for a digit; -1 for anything else unless required.
    int32_t digitValue(char16_t c, bool required);
    bool nextIsDigit();
    bool nextIsZero();
    bool nextIsNonZeroDigit();

    P<CPeekableInStream> m_stream;

    // What the services share with parsers that read their text otherwise.
    static bool isIgnoredChar(char16_t c);
    // The form of c that expectIgnoreCase expects when next comes: its upper
    // or lower case if next is that, else c itself.
    static char16_t caseFormOf(char16_t c, char16_t next);
    // The message of expect: bytePosition is where the stream stands behind found.
    static String unexpectedCharMessage(char16_t expected, int64_t bytePosition, char16_t found);

private:
    // The stream, or CInvalidObjectStateError while none is set.
    CPeekableInStream& stream();
};

} // namespace peru
