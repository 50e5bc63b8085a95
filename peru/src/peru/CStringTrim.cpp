// Trimming of CString: leading and/or trailing runs of one character or of
// any characters of a set are left out of the result, a slice of this string
// when anything is left and otherwise a new empty Latin-1 string. Every form
// is one routine, trimRange, with a different character test.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textMatchingBackward.h"

namespace peru {

namespace {

// The wrap flag is passed with an empty literal, giving zero bytes and zero characters.
P<IString> emptyLatin1String() {
    return CString::createLatin1(__FILE__, __LINE__, "", 0, CString::wrap);
}

// The characters the matcher accepts are stripped; the end is found reading
// backward where the encoding allows it (findLastChar decides).
P<IString> trimRange(const CString& string, CharMatcher& stripped, bool atStart, bool atEnd) {
    // These defaults cover the whole string, so a side that is not trimmed keeps its bound;
    // substring reads END as the string's end.
    StringPos begin = StringPos::BEGIN;
    StringPos end = StringPos::END;
    if (atStart) {
        // Kept text starts at the first character the matcher rejects. With 'x' on "xxab" that is
        // index 2.
        begin = findFirstChar(string, StringPos::BEGIN, stripped, CharTest::rejected);
        // No rejected character means the string is empty or made only of stripped characters.
        if (begin.isEnd()) return emptyLatin1String();
    }
    if (atEnd) {
        // Searching backward from END finds the last kept character. With 'x' on "abxx" that is
        // 'b' at index 1.
        const StringPos last =
            findLastChar(string, StringPos::END, stripped, CharTest::rejected);
        // This matters for trimEnd alone; when atStart already found a kept character, a last one
        // exists too.
        if (last.isEnd()) return emptyLatin1String();
        // last is the final kept character, so the end moves one character past it, counted in
        // characters rather than bytes. Index 1 becomes 2 and "abxx" gives "ab".
        end = string.movePosition(last, 1);
    }
    // Both bounds are positions in this string, and substring returns a slice of it rather than a
    // copy.
    return string.substring(begin, end);
}

// c is read as one code point; a negative int becomes a large uint32_t value.
P<IString> trimCharacter(const CString& string, int c, bool atStart, bool atEnd,
                         bool caseSensitive) {
    CharMatcher matcher(static_cast<uint32_t>(c), caseSensitive);
    return trimRange(string, matcher, atStart, atEnd);
}

template <class Chars>
P<IString> trimCharsOfSet(const CString& string, const Chars& chars, bool atStart, bool atEnd,
                          bool caseSensitive) {
    // The set is opened as a cursor over the given units or code points, and the matcher tests
    // each character for membership in it.
    CStringCursor set;
    openCharSet(set, chars);
    CharMatcher matcher(set, caseSensitive);
    return trimRange(string, matcher, atStart, atEnd);
}

} // namespace

// The flags are atStart, atEnd and caseSensitive; trim strips both ends.
P<IString> CString::trim(int c) const {
    return trimCharacter(*this, c, true, true, true);
}

P<IString> CString::trimIgnoreCase(int c) const {
    return trimCharacter(*this, c, true, true, false);
}

P<IString> CString::trimStart(int c) const {
    return trimCharacter(*this, c, true, false, true);
}

P<IString> CString::trimStartIgnoreCase(int c) const {
    return trimCharacter(*this, c, true, false, false);
}

P<IString> CString::trimEnd(int c) const {
    return trimCharacter(*this, c, false, true, true);
}

P<IString> CString::trimEndIgnoreCase(int c) const {
    return trimCharacter(*this, c, false, true, false);
}

// The char16_t, char and uint32_t forms differ only in how openCharSet reads the set.
P<IString> CString::trim(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, true);
}

P<IString> CString::trim(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, true);
}

P<IString> CString::trim(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, true);
}

P<IString> CString::trimIgnoreCase(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, false);
}

P<IString> CString::trimIgnoreCase(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, false);
}

P<IString> CString::trimIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, true, false);
}

// The trimStart forms pass atEnd false, so end stays END and the tail is kept whole.
P<IString> CString::trimStart(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, true);
}

P<IString> CString::trimStart(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, true);
}

P<IString> CString::trimStart(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, true);
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, false);
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, false);
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, true, false, false);
}

// The trimEnd forms pass atStart false, so begin stays BEGIN.
P<IString> CString::trimEnd(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, true);
}

P<IString> CString::trimEnd(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, true);
}

P<IString> CString::trimEnd(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, true);
}

P<IString> CString::trimEndIgnoreCase(const TArrayRef<char16_t>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, false);
}

P<IString> CString::trimEndIgnoreCase(const TArrayRef<char>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, false);
}

// Like every set form, an empty result comes back as a new empty string, not a slice.
P<IString> CString::trimEndIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    return trimCharsOfSet(*this, chars, false, true, false);
}

} // namespace peru
