#pragma once
// Backward matching for the string operations that search towards the start
// of a string (the last occurrence of a character, of a text, of any text of
// a list or of any character of a set), and the character tests that
// counting and trimming share with them.
//
// Character searches read backward where the string's encoding can decode
// backward; otherwise (code-page strings) they walk forward from the start
// and keep the last match, which gives the same result. Text searches are
// built from forward searches and work for every encoding.

#include <cstdint>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/StringPos.h"
#include "peru/TArrayRef.h"

namespace peru {

// Tests a character against one character or against a set of characters,
// exactly or ignoring case. Ignoring case, x matches element e when x == e,
// lower(x) == e or lower(x) == lower(e).
class CharMatcher {
public:
    CharMatcher(uint32_t c, bool caseSensitive);
    // set: a cursor opened with openCharSet; it must outlive the matcher.
    CharMatcher(CStringCursor& set, bool caseSensitive);
    CharMatcher(const CharMatcher&) = delete;
    CharMatcher& operator=(const CharMatcher&) = delete;

    // The index of the first element that matches x, or -1.
    int match(uint32_t x);

private:
    bool matches(uint32_t x, uint32_t lowerX, uint32_t element, uint32_t lowerElement) const;

    // A set of up to this many characters is kept decoded; a larger one is
    // read again through its cursor for every character tested.
    static constexpr int SMALL_SET_SIZE = 32;

    uint32_t m_elements[SMALL_SET_SIZE] = {};
    uint32_t m_lowerElements[SMALL_SET_SIZE] = {};
    int m_count = 0;
    CStringCursor* m_largeSet = nullptr;
    bool m_caseSensitive = true;
};

// Whether a search looks for characters the matcher accepts or for those it
// rejects (trimming looks for the first and last character to keep).
enum class CharTest { accepted, rejected };

// The first character at or after start that passes test, or NOT_FOUND.
// which (when given) receives the matcher's index for it (0 for a rejected
// character), or -1.
StringPos findFirstChar(const CString& string, StringPos start, CharMatcher& matcher,
                        CharTest test, int* which = nullptr);

// The last character at or before start that passes test, or NOT_FOUND;
// the character at start itself is examined. A start of END, or one at or
// beyond the string's end, examines the whole string; a character index
// below -1 examines nothing. which as for findFirstChar.
StringPos findLastChar(const CString& string, StringPos start, CharMatcher& matcher,
                       CharTest test, int* which = nullptr);

// The last place that starts at or before start.charIndex where the
// characters of pattern (a cursor at its first character) follow each other,
// or NOT_FOUND; overlapping occurrences count. An empty pattern is found at
// start, or at the string's end when start is END or beyond the string.
StringPos findTextBackward(const CString& string, StringPos start, CStringCursor& pattern,
                           bool caseSensitive);

// The text of list whose backward match (as findTextBackward) lies furthest
// towards the end; among texts matching at the same place the earliest in
// the list wins. which (when given) receives its index, or -1. A null text
// pointer is an empty text.
StringPos findAnyTextBackward(const CString& string, const TArrayRef<const char16_t*>& list,
                              StringPos start, int* which, bool caseSensitive);
StringPos findAnyTextBackward(const CString& string, const TArrayRef<const char*>& list,
                              StringPos start, int* which, bool caseSensitive);
StringPos findAnyTextBackward(const CString& string, const TArrayRef<String>& list,
                              StringPos start, int* which, bool caseSensitive);

} // namespace peru
