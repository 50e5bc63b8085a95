// Substrings and tokens of CString. A token operation cuts the piece from
// the caller's cursor up to the next separator and moves the cursor behind
// that separator, or to END when none is left; a cursor at END yields no
// object. Tokens are slices of this string.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/CStringSlice.h"
#include "textArguments.h"
#include "textMatching.h"

namespace peru {

namespace {

// END, and any position that lies outside the string, reads as its end.
StringPos positionWithin(const CString& string, StringPos pos) {
    if (pos.charIndex < 0 || pos.charIndex > string.length() || pos.byteOffset < 0 ||
        pos.byteOffset > string.byteLength())
        return StringPos(string.length(), string.byteLength());
    return pos;
}

} // namespace

P<IString> CString::substring(StringPos begin, StringPos end) const {
    begin = positionWithin(*this, begin);
    end = positionWithin(*this, end);
    // A range that runs backwards is empty rather than a slice of negative size.
    if (end.byteOffset < begin.byteOffset || end.charIndex < begin.charIndex) end = begin;
    return CStringSlice::slice(this, begin, end);
}

P<IString> CString::substring(int begin, int end) const {
    return substring(getPosition(begin), getPosition(end));
}

namespace {

bool isEmptyText(const CStringCursor& text, int32_t knownLength) {
    if (knownLength >= 0) return knownLength == 0;
    CStringCursor probe = text;
    uint32_t c = 0;
    return !probe.next(c);
}

// The token from cursor to found (NOT_FOUND: to the end); the cursor moves
// to behindSeparator, or to END when no separator was found.
P<IString> cutToken(const CString& string, StringPos& cursor, StringPos found,
                    StringPos behindSeparator) {
    P<IString> token = string.substring(cursor, found);
    cursor = found.isEnd() ? StringPos::END : behindSeparator;
    return token;
}

// An empty separator never matches, so that the rest of the string is one
// token: matching it at the cursor would keep the cursor where it is and a
// caller that splits until no object is returned would never stop.
template <class Text>
P<IString> tokenBeforeText(const CString& string, StringPos& cursor, const Text& separator,
                           bool caseSensitive) {
    if (cursor.isEnd()) return P<IString>();
    CStringCursor pattern;
    const int32_t patternLength = openText(pattern, separator);
    StringPos behind = StringPos::END;
    const StringPos found =
        isEmptyText(pattern, patternLength)
            ? StringPos::NOT_FOUND
            : findText(string, cursor, pattern, patternLength, caseSensitive, &behind);
    return cutToken(string, cursor, found, behind);
}

P<IString> tokenBeforeChar(const CString& string, StringPos& cursor, int separator,
                           bool caseSensitive) {
    if (cursor.isEnd()) return P<IString>();
    const uint32_t code = static_cast<uint32_t>(separator);
    StringPos behind = StringPos::END;
    const StringPos found = caseSensitive ? findChar(string, cursor, code, &behind)
                                          : findCharIgnoreCase(string, cursor, code, &behind);
    return cutToken(string, cursor, found, behind);
}

// Empty texts of the list are passed over for the reason given above.
template <class T>
P<IString> tokenBeforeAnyText(const CString& string, StringPos& cursor,
                              const TArrayRef<T>& separators, int* which, bool caseSensitive) {
    if (which) *which = -1;
    if (cursor.isEnd()) return P<IString>();
    StringPos behind = StringPos::END;
    const StringPos found =
        findAnyText(string, separators, cursor, which, caseSensitive, &behind, false);
    return cutToken(string, cursor, found, behind);
}

template <class Chars>
P<IString> tokenBeforeAnyChar(const CString& string, StringPos& cursor, const Chars& chars,
                              int* which, bool caseSensitive) {
    if (which) *which = -1;
    if (cursor.isEnd()) return P<IString>();
    CStringCursor set;
    openCharSet(set, chars);
    StringPos behind = StringPos::END;
    const StringPos found = findAnyChar(string, set, cursor, which, caseSensitive, &behind);
    return cutToken(string, cursor, found, behind);
}

} // namespace

P<IString> CString::nextToken(StringPos& cursor, const char16_t* separator) const {
    return tokenBeforeText(*this, cursor, separator, true);
}

P<IString> CString::nextToken(StringPos& cursor, const char* separator) const {
    return tokenBeforeText(*this, cursor, separator, true);
}

P<IString> CString::nextToken(StringPos& cursor, const String& separator) const {
    return tokenBeforeText(*this, cursor, separator, true);
}

P<IString> CString::nextToken(StringPos& cursor, int separator) const {
    return tokenBeforeChar(*this, cursor, separator, true);
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const char16_t* separator) const {
    return tokenBeforeText(*this, cursor, separator, false);
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const char* separator) const {
    return tokenBeforeText(*this, cursor, separator, false);
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const String& separator) const {
    return tokenBeforeText(*this, cursor, separator, false);
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, int separator) const {
    return tokenBeforeChar(*this, cursor, separator, false);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<const char16_t*>& separators,
                                 int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, true);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<const char*>& separators,
                                 int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, true);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<String>& separators,
                                 int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, true);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<char16_t>& chars,
                                 int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, true);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<char>& chars,
                                 int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, true);
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<uint32_t>& chars,
                                 int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, true);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor,
                                           const TArrayRef<const char16_t*>& separators,
                                           int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, false);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor,
                                           const TArrayRef<const char*>& separators,
                                           int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, false);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<String>& separators,
                                           int* which) const {
    return tokenBeforeAnyText(*this, cursor, separators, which, false);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char16_t>& chars,
                                           int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, false);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char>& chars,
                                           int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, false);
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<uint32_t>& chars,
                                           int* which) const {
    return tokenBeforeAnyChar(*this, cursor, chars, which, false);
}

} // namespace peru
