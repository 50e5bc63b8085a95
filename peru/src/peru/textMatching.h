#pragma once
// The matching routines that the comparing, searching, counting, replacing
// and token operations of CString share. Each reads the string forward from
// a start through a CStringCursor and the other text through a cursor of its
// own, so texts in any two encodings match code point by code point.
//
// A start of StringPos::END, or one outside the string (character index
// outside 0..length or byte offset outside 0..byteLength), reads as the end
// of the string: nothing of it is left to read.
//
// Matching that ignores case compares the simple lower-case mappings of the
// fixed Unicode table (lowerCaseKey), never the locale's.

#include <cstdint>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/StringPos.h"
#include "peru/TArrayRef.h"

namespace peru {

// start itself when it lies in the string, else END.
StringPos checkedStart(const CString& string, StringPos start);

// Opens cursor forward over string from checkedStart(start).
void openString(CStringCursor& cursor, const CString& string, StringPos start);

// The key by which characters are compared when case is ignored: the simple
// lower-case mapping of c (c itself when it has none or is no code point).
uint32_t lowerCaseKey(uint32_t c);

// Whether a and b are the same character: equal code points, or with
// caseSensitive false equal lower-case keys.
inline bool sameChar(uint32_t a, uint32_t b, bool caseSensitive) {
    return a == b || (!caseSensitive && lowerCaseKey(a) == lowerCaseKey(b));
}

// Three-way comparison of string from start with text (a cursor at the text's
// first character), over at most count characters (-1: no limit; any other
// negative count or 0 gives 0). -1 when string orders first; a longer
// remainder orders after its own prefix. With prefix set, the end of text
// ends the comparison with 0.
int compareFrom(const CString& string, StringPos start, CStringCursor& text, int count,
                bool prefix);
int compareFrom(const CString& string, StringPos start, CStringCursor& text, int count,
                bool prefix, bool caseSensitive);

// The first occurrence of c at or after start, or NOT_FOUND. matchEnd, when
// given, receives the position behind the match.
StringPos findChar(const CString& string, StringPos start, uint32_t c,
                   StringPos* matchEnd = nullptr);

// As findChar, but the first character whose lower-case key equals c's.
StringPos findCharIgnoreCase(const CString& string, StringPos start, uint32_t c,
                             StringPos* matchEnd = nullptr);

// The first place at or after start where the characters of pattern (a
// cursor at its first character) follow each other, or NOT_FOUND. An empty
// pattern is found at start itself (END included). patternLength: the
// pattern's number of characters when known without decoding, else -1.
StringPos findText(const CString& string, StringPos start, CStringCursor& pattern,
                   int32_t patternLength, bool caseSensitive, StringPos* matchEnd = nullptr);

// The earliest match of any text of list at or after start, or NOT_FOUND;
// among texts matching at the same place the earliest in the list wins.
// which (when given) receives the index in list of the text found, or -1.
// An empty text matches at start unless emptyTextsMatch is false (replacing
// must skip them); a null text pointer is an empty text, and the count -1
// ends the list at its first null element.
StringPos findAnyText(const CString& string, const TArrayRef<const char16_t*>& list,
                      StringPos start, int* which, bool caseSensitive,
                      StringPos* matchEnd = nullptr, bool emptyTextsMatch = true);
StringPos findAnyText(const CString& string, const TArrayRef<const char*>& list, StringPos start,
                      int* which, bool caseSensitive, StringPos* matchEnd = nullptr,
                      bool emptyTextsMatch = true);
StringPos findAnyText(const CString& string, const TArrayRef<String>& list, StringPos start,
                      int* which, bool caseSensitive, StringPos* matchEnd = nullptr,
                      bool emptyTextsMatch = true);

// The first character at or after start that belongs to set (a cursor at the
// set's first character, see openCharSet), or NOT_FOUND. which (when given)
// receives the index in the set of the first set character equal to it, or -1.
StringPos findAnyChar(const CString& string, CStringCursor& set, StringPos start, int* which,
                      bool caseSensitive, StringPos* matchEnd = nullptr);

} // namespace peru
