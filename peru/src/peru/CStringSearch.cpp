// Forward search of CString: a character, a text, the earliest of several
// texts, or the first character of a set, from a start towards the end.
// Members with an index start convert it with getPosition and do what the
// member with a position start does.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textMatching.h"

namespace peru {

namespace {

// Opens a cursor over the text. openText returns the pattern's length, which findText takes along
// with the pattern. This search is always case-sensitive.
template <class Text>
StringPos findTextArgument(const CString& string, const Text& text, StringPos start) {
    CStringCursor pattern;
    const int32_t patternLength = openText(pattern, text);
    return findText(string, start, pattern, patternLength, true);
}

// Opens a cursor over the characters as a set and asks findAnyChar for the first of them from
// start. which is handed on unchanged. caseSensitive defaults to true, so only the IgnoreCase
// members pass false.
template <class Chars>
StringPos findCharOfSet(const CString& string, const Chars& chars, StringPos start, int* which,
                        bool caseSensitive = true) {
    CStringCursor set;
    openCharSet(set, chars);
    return findAnyChar(string, set, start, which, caseSensitive);
}

} // namespace

// The cast keeps the bit pattern, so a negative c becomes a value above 0x7FFFFFFF rather than
// being rejected.
StringPos CString::indexOf(int c, StringPos start) const {
    return findChar(*this, start, static_cast<uint32_t>(c));
}

// getPosition makes -1 the END position, 0 BEGIN, and an index below -1 or above the length
// NOT_FOUND. That result is the start handed on, so these members add no range check of their own.
// For a string of 5 characters, index 5 starts at (5, byteLength) and index 6 at NOT_FOUND.
StringPos CString::indexOf(int c, int index) const {
    return indexOf(c, getPosition(index));
}

// The char16_t, char and String forms share findTextArgument. Only the openText overload chosen
// for the text differs.
StringPos CString::indexOf(const char16_t* text, StringPos start) const {
    return findTextArgument(*this, text, start);
}

StringPos CString::indexOf(const char16_t* text, int index) const {
    return indexOf(text, getPosition(index));
}

StringPos CString::indexOf(const char* text, StringPos start) const {
    return findTextArgument(*this, text, start);
}

StringPos CString::indexOf(const char* text, int index) const {
    return indexOf(text, getPosition(index));
}

StringPos CString::indexOf(const String& text, StringPos start) const {
    return findTextArgument(*this, text, start);
}

StringPos CString::indexOf(const String& text, int index) const {
    return indexOf(text, getPosition(index));
}

// Patterns are passed as they are to findAnyText with case sensitivity on. which goes through
// untouched for findAnyText to use.
StringPos CString::indexOfAny(const TArrayRef<const char16_t*>& patterns, StringPos start,
                              int* which) const {
    return findAnyText(*this, patterns, start, which, true);
}

StringPos CString::indexOfAny(const TArrayRef<const char16_t*>& patterns, int index,
                              int* which) const {
    return indexOfAny(patterns, getPosition(index), which);
}

StringPos CString::indexOfAny(const TArrayRef<const char*>& patterns, StringPos start,
                              int* which) const {
    return findAnyText(*this, patterns, start, which, true);
}

StringPos CString::indexOfAny(const TArrayRef<const char*>& patterns, int index, int* which) const {
    return indexOfAny(patterns, getPosition(index), which);
}

StringPos CString::indexOfAny(const TArrayRef<String>& patterns, StringPos start,
                              int* which) const {
    return findAnyText(*this, patterns, start, which, true);
}

StringPos CString::indexOfAny(const TArrayRef<String>& patterns, int index, int* which) const {
    return indexOfAny(patterns, getPosition(index), which);
}

// Character sets go through findCharOfSet, which turns the array into a set cursor. The three
// element types differ only in the openCharSet overload picked.
StringPos CString::indexOfAny(const TArrayRef<char16_t>& chars, StringPos start, int* which) const {
    return findCharOfSet(*this, chars, start, which);
}

StringPos CString::indexOfAny(const TArrayRef<char16_t>& chars, int index, int* which) const {
    return indexOfAny(chars, getPosition(index), which);
}

StringPos CString::indexOfAny(const TArrayRef<char>& chars, StringPos start, int* which) const {
    return findCharOfSet(*this, chars, start, which);
}

StringPos CString::indexOfAny(const TArrayRef<char>& chars, int index, int* which) const {
    return indexOfAny(chars, getPosition(index), which);
}

StringPos CString::indexOfAny(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const {
    return findCharOfSet(*this, chars, start, which);
}

StringPos CString::indexOfAny(const TArrayRef<uint32_t>& chars, int index, int* which) const {
    return indexOfAny(chars, getPosition(index), which);
}

// The IgnoreCase members mirror the ones above with the case flag false. Texts go straight to
// findAnyText and sets go through findCharOfSet.
StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, StringPos start,
                                        int* which) const {
    return findAnyText(*this, patterns, start, which, false);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, StringPos start,
                                        int* which) const {
    return findAnyText(*this, patterns, start, which, false);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<String>& patterns, StringPos start,
                                        int* which) const {
    return findAnyText(*this, patterns, start, which, false);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<String>& patterns, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(patterns, getPosition(index), which);
}

// With caseSensitive false, findAnyChar is told to compare case-insensitively. The set is opened
// the same way as in the exact search.
StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, StringPos start,
                                        int* which) const {
    return findCharOfSet(*this, chars, start, which, false);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(chars, getPosition(index), which);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<char>& chars, StringPos start,
                                        int* which) const {
    return findCharOfSet(*this, chars, start, which, false);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<char>& chars, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(chars, getPosition(index), which);
}

StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, StringPos start,
                                        int* which) const {
    return findCharOfSet(*this, chars, start, which, false);
}

// Like every index form, this converts once with getPosition and forwards, so an index of -1
// starts at END.
StringPos CString::indexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, int index,
                                        int* which) const {
    return indexOfAnyIgnoreCase(chars, getPosition(index), which);
}

} // namespace peru
