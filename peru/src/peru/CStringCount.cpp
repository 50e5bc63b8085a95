// Counting occurrences in CString: of a character, of a text, of any text of
// a list and of any character of a set, over the whole string. Occurrences
// of texts do not overlap: each search resumes behind the previous match.
// A text without characters counts 0, since it would match again and again
// at the same place.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textMatching.h"
#include "textMatchingBackward.h"

namespace peru {

namespace {

// Walks the string forward one decoded code point at a time and counts each one for which match
// returns a non-negative value. An empty string gives 0, because the first next() already fails.
int countMatchingChars(const CString& string, CharMatcher& matcher) {
    CStringCursor cursor;
    openString(cursor, string, StringPos::BEGIN);
    int found = 0;
    uint32_t x = 0;
    while (cursor.next(x)) {
        if (matcher.match(x) >= 0) ++found;
    }
    return found;
}

int countCharacter(const CString& string, int c, bool caseSensitive) {
    // The one code point becomes a matcher of its own, and the case rule is passed through
    // unchanged.
    CharMatcher matcher(static_cast<uint32_t>(c), caseSensitive);
    return countMatchingChars(string, matcher);
}

template <class Chars>
int countCharsOfSet(const CString& string, const Chars& chars, bool caseSensitive) {
    // The set becomes a cursor of its own, so the matcher can compare each character of the string
    // against every member. Each character of the string counts at most once: with the set {a, b},
    // "aab" counts 3.
    CStringCursor set;
    openCharSet(set, chars);
    CharMatcher matcher(set, caseSensitive);
    return countMatchingChars(string, matcher);
}

template <class Text>
int countText(const CString& string, const Text& text, bool caseSensitive) {
    CStringCursor pattern;
    // A negative result means openText could not tell the length, so the cursor counts the
    // characters itself.
    const int32_t knownLength = openText(pattern, text);
    const int32_t patternLength = knownLength >= 0 ? knownLength : pattern.getTotalLength();
    // The check comes before any search, so findText is never handed an empty pattern.
    if (patternLength == 0) return 0;
    int found = 0;
    StringPos from = StringPos::BEGIN;
    for (;;) {
        // The pattern is rewound before each search, so every search reads the pattern from its
        // first character, whatever the previous search left the cursor at.
        pattern.seek(StringPos::BEGIN);
        StringPos behind;
        const StringPos match =
            findText(string, from, pattern, patternLength, caseSensitive, &behind);
        if (match.isEnd()) return found;
        ++found;
        if (behind.charIndex <= match.charIndex) return found; // would be found again forever
        // Resuming at behind keeps matches apart: "aa" in "aaaa" is found at 0 and then at 2,
        // giving 2, not 3.
        from = behind;
    }
}

// findAnyText is told to skip texts without characters.
template <class List>
int countTexts(const CString& string, const List& list, bool caseSensitive) {
    // Each round counts the one match that findAnyText reports from `from` on. Where several
    // listed texts match at the same place, that counts once.
    int found = 0;
    StringPos from = StringPos::BEGIN;
    for (;;) {
        StringPos behind;
        const StringPos match =
            findAnyText(string, list, from, nullptr, caseSensitive, &behind, false);
        if (match.isEnd()) return found;
        ++found;
        if (behind.charIndex <= match.charIndex) return found; // would be found again forever
        from = behind;
    }
}

} // namespace

// The count and countIgnoreCase overloads differ only in the caseSensitive flag they pass on.
int CString::count(const char16_t* text) const {
    return countText(*this, text, true);
}

int CString::count(const char* text) const {
    return countText(*this, text, true);
}

int CString::count(const String& text) const {
    return countText(*this, text, true);
}

int CString::count(int c) const {
    return countCharacter(*this, c, true);
}

int CString::countIgnoreCase(const char16_t* text) const {
    return countText(*this, text, false);
}

int CString::countIgnoreCase(const char* text) const {
    return countText(*this, text, false);
}

int CString::countIgnoreCase(const String& text) const {
    return countText(*this, text, false);
}

int CString::countIgnoreCase(int c) const {
    return countCharacter(*this, c, false);
}

// Arrays of texts are counted as non-overlapping matches by countTexts. Arrays of characters are
// counted per character by countCharsOfSet, and the element type picks which one.
int CString::countAny(const TArrayRef<const char16_t*>& patterns) const {
    return countTexts(*this, patterns, true);
}

int CString::countAny(const TArrayRef<const char*>& patterns) const {
    return countTexts(*this, patterns, true);
}

int CString::countAny(const TArrayRef<String>& patterns) const {
    return countTexts(*this, patterns, true);
}

int CString::countAny(const TArrayRef<char16_t>& chars) const {
    return countCharsOfSet(*this, chars, true);
}

int CString::countAny(const TArrayRef<char>& chars) const {
    return countCharsOfSet(*this, chars, true);
}

int CString::countAny(const TArrayRef<uint32_t>& chars) const {
    return countCharsOfSet(*this, chars, true);
}

int CString::countAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns) const {
    return countTexts(*this, patterns, false);
}

int CString::countAnyIgnoreCase(const TArrayRef<const char*>& patterns) const {
    return countTexts(*this, patterns, false);
}

int CString::countAnyIgnoreCase(const TArrayRef<String>& patterns) const {
    return countTexts(*this, patterns, false);
}

int CString::countAnyIgnoreCase(const TArrayRef<char16_t>& chars) const {
    return countCharsOfSet(*this, chars, false);
}

int CString::countAnyIgnoreCase(const TArrayRef<char>& chars) const {
    return countCharsOfSet(*this, chars, false);
}

int CString::countAnyIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    return countCharsOfSet(*this, chars, false);
}

} // namespace peru
