// Case-insensitive forward search and backward search of CString: the last
// occurrence of a character or a text at or before a start, and the last
// match of any text of a list or any character of a set. Members with an
// index start convert it with getPosition and do what the member with a
// position start does.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textMatching.h"
#include "textMatchingBackward.h"

namespace peru {

namespace {

// openText opens the pattern whatever its form and reports its length. That length may be negative
// when it is not known up front, and it is passed to the forward findText with case sensitivity
// off.
template <class Text>
StringPos findTextIgnoringCase(const CString& string, const Text& text, StringPos start) {
    CStringCursor pattern;
    const int32_t patternLength = openText(pattern, text);
    return findText(string, start, pattern, patternLength, false);
}

// Unlike the forward search, the backward search is given no pattern length; findTextBackward
// reads the pattern cursor itself.
template <class Text>
StringPos findLastText(const CString& string, const Text& text, StringPos start,
                       bool caseSensitive) {
    CStringCursor pattern;
    openText(pattern, text);
    return findTextBackward(string, start, pattern, caseSensitive);
}

// The int is cast to uint32_t before matching, and findLastChar looks for the last character the
// matcher accepts at or before start.
StringPos findLastCharacter(const CString& string, int c, StringPos start, bool caseSensitive) {
    CharMatcher matcher(static_cast<uint32_t>(c), caseSensitive);
    return findLastChar(string, start, matcher, CharTest::accepted);
}

// The set is opened as a cursor and used as a whole by one matcher. which is passed on to
// findLastChar so it can report the match.
template <class Chars>
StringPos findLastCharOfSet(const CString& string, const Chars& chars, StringPos start,
                            int* which, bool caseSensitive) {
    CStringCursor set;
    openCharSet(set, chars);
    CharMatcher matcher(set, caseSensitive);
    return findLastChar(string, start, matcher, CharTest::accepted, which);
}

} // namespace

// This is the only single-character search here that runs forward: findFirstChar with a
// case-insensitive matcher finds the first accepted character from start on.
StringPos CString::indexOfIgnoreCase(int c, StringPos start) const {
    CharMatcher matcher(static_cast<uint32_t>(c), false);
    return findFirstChar(*this, start, matcher, CharTest::accepted);
}

// getPosition turns the character index into a position, so both overloads share one search path.
StringPos CString::indexOfIgnoreCase(int c, int index) const {
    return indexOfIgnoreCase(c, getPosition(index));
}

// A UTF-16 pattern goes through the same helper as the 8-bit and String forms below; only openText
// differs by type.
StringPos CString::indexOfIgnoreCase(const char16_t* text, StringPos start) const {
    return findTextIgnoringCase(*this, text, start);
}

StringPos CString::indexOfIgnoreCase(const char16_t* text, int index) const {
    return indexOfIgnoreCase(text, getPosition(index));
}

StringPos CString::indexOfIgnoreCase(const char* text, StringPos start) const {
    return findTextIgnoringCase(*this, text, start);
}

StringPos CString::indexOfIgnoreCase(const char* text, int index) const {
    return indexOfIgnoreCase(text, getPosition(index));
}

StringPos CString::indexOfIgnoreCase(const String& text, StringPos start) const {
    return findTextIgnoringCase(*this, text, start);
}

StringPos CString::indexOfIgnoreCase(const String& text, int index) const {
    return indexOfIgnoreCase(text, getPosition(index));
}

// Case-sensitive backward text search, so it finds the last occurrence at or before start.
StringPos CString::lastIndexOf(const char16_t* text, StringPos start) const {
    return findLastText(*this, text, start, true);
}

StringPos CString::lastIndexOf(const char16_t* text, int index) const {
    return lastIndexOf(text, getPosition(index));
}

StringPos CString::lastIndexOf(const char* text, StringPos start) const {
    return findLastText(*this, text, start, true);
}

StringPos CString::lastIndexOf(const char* text, int index) const {
    return lastIndexOf(text, getPosition(index));
}

// A String pattern is opened by openText like the pointer forms, so all three kinds of pattern
// search alike.
StringPos CString::lastIndexOf(const String& text, StringPos start) const {
    return findLastText(*this, text, start, true);
}

StringPos CString::lastIndexOf(const String& text, int index) const {
    return lastIndexOf(text, getPosition(index));
}

// The matcher is built with case sensitivity on, so only the exact code point matches.
StringPos CString::lastIndexOf(int c, StringPos start) const {
    return findLastCharacter(*this, c, start, true);
}

StringPos CString::lastIndexOf(int c, int index) const {
    return lastIndexOf(c, getPosition(index));
}

// The same backward search as lastIndexOf, with case sensitivity turned off.
StringPos CString::lastIndexOfIgnoreCase(const char16_t* text, StringPos start) const {
    return findLastText(*this, text, start, false);
}

StringPos CString::lastIndexOfIgnoreCase(const char16_t* text, int index) const {
    return lastIndexOfIgnoreCase(text, getPosition(index));
}

StringPos CString::lastIndexOfIgnoreCase(const char* text, StringPos start) const {
    return findLastText(*this, text, start, false);
}

StringPos CString::lastIndexOfIgnoreCase(const char* text, int index) const {
    return lastIndexOfIgnoreCase(text, getPosition(index));
}

StringPos CString::lastIndexOfIgnoreCase(const String& text, StringPos start) const {
    return findLastText(*this, text, start, false);
}

StringPos CString::lastIndexOfIgnoreCase(const String& text, int index) const {
    return lastIndexOfIgnoreCase(text, getPosition(index));
}

// Case-insensitive single-character backward search through the same matcher as lastIndexOf.
StringPos CString::lastIndexOfIgnoreCase(int c, StringPos start) const {
    return findLastCharacter(*this, c, start, false);
}

StringPos CString::lastIndexOfIgnoreCase(int c, int index) const {
    return lastIndexOfIgnoreCase(c, getPosition(index));
}

// All patterns are tried and the last match at or before start is returned; which is handed to
// findAnyTextBackward to report which pattern matched.
StringPos CString::lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, StringPos start,
                                  int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, int index,
                                  int* which) const {
    return lastIndexOfAny(patterns, getPosition(index), which);
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char*>& patterns, StringPos start,
                                  int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char*>& patterns, int index,
                                  int* which) const {
    return lastIndexOfAny(patterns, getPosition(index), which);
}

// Same list search over String patterns; the pattern type only changes how each entry is opened.
StringPos CString::lastIndexOfAny(const TArrayRef<String>& patterns, StringPos start,
                                  int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<String>& patterns, int index, int* which) const {
    return lastIndexOfAny(patterns, getPosition(index), which);
}

// Character-set search rather than text search: each element of the array is one member of the
// set.
StringPos CString::lastIndexOfAny(const TArrayRef<char16_t>& chars, StringPos start,
                                  int* which) const {
    return findLastCharOfSet(*this, chars, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<char16_t>& chars, int index, int* which) const {
    return lastIndexOfAny(chars, getPosition(index), which);
}

// An 8-bit set goes through the same openCharSet path as the wider element types.
StringPos CString::lastIndexOfAny(const TArrayRef<char>& chars, StringPos start, int* which) const {
    return findLastCharOfSet(*this, chars, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<char>& chars, int index, int* which) const {
    return lastIndexOfAny(chars, getPosition(index), which);
}

// A uint32_t element can hold a code point above U+FFFF as one value, which a single char16_t
// element cannot.
StringPos CString::lastIndexOfAny(const TArrayRef<uint32_t>& chars, StringPos start,
                                  int* which) const {
    return findLastCharOfSet(*this, chars, start, which, true);
}

StringPos CString::lastIndexOfAny(const TArrayRef<uint32_t>& chars, int index, int* which) const {
    return lastIndexOfAny(chars, getPosition(index), which);
}

// Mirrors lastIndexOfAny with caseSensitive false passed to findAnyTextBackward.
StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns,
                                            StringPos start, int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, false);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns,
                                            StringPos start, int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, false);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, StringPos start,
                                            int* which) const {
    return findAnyTextBackward(*this, patterns, start, which, false);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

// Mirrors the case-sensitive set search, with the matcher built to ignore case.
StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, StringPos start,
                                            int* which) const {
    return findLastCharOfSet(*this, chars, start, which, false);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(chars, getPosition(index), which);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, StringPos start,
                                            int* which) const {
    return findLastCharOfSet(*this, chars, start, which, false);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(chars, getPosition(index), which);
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, StringPos start,
                                            int* which) const {
    return findLastCharOfSet(*this, chars, start, which, false);
}

// Like every index overload here, it converts once with getPosition and delegates to the position
// form.
StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, int index,
                                            int* which) const {
    return lastIndexOfAnyIgnoreCase(chars, getPosition(index), which);
}

} // namespace peru
