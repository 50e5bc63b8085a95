// The matching routines shared by the string operations. Each is a template
// over the way characters are compared, so that the case-insensitive forms
// can reuse them with a lower-case key.

#include "textMatching.h"

#include <vector>

#include "peru/String.h"
#include "peru/CUnicodeTable.h"
#include "textArguments.h"
#include "textFastPaths.h"

namespace peru {

namespace {

// Characters compared as they are: equal code points.
struct ExactChars {
    static uint32_t key(uint32_t c) { return c; }
};

// Characters compared by their simple lower-case mapping in the fixed Unicode
// table, whatever the locale.
struct LowerChars {
    static uint32_t key(uint32_t c) { return lowerCaseKey(c); }
};

// The position standing at the end of string, with character index equal to its length and byte
// offset equal to its byte length; unlike NOT_FOUND it is a real place where a match can lie.
StringPos endOf(const CString& string) {
    return StringPos(string.length(), string.byteLength());
}

// The position behind the character at pos (where the cursor found it).
// Decoding just that character keeps any undecodable bytes after it outside
// the match, so replacing never drops them.
StringPos positionBehind(const CString& string, StringPos pos) {
    uint32_t c = 0;
    // decodeChar yields the byte offset behind the character it decoded, or a negative value when
    // it cannot decode; a negative or out-of-range result is taken as the string's end.
    const int behind =
        string.encoding()->decodeChar(c, string.data(), string.byteLength(), pos.byteOffset);
    if (behind < 0 || behind > string.byteLength()) return endOf(string);
    // Exactly one character was decoded, so the character index advances by one.
    return StringPos(pos.charIndex + 1, behind);
}

// matched: every remaining pattern character was equal; differs: some character was not;
// textEnded: the string ran out first, which callers treat as final because later candidates have
// even fewer characters left.
enum class RestMatch { matched, differs, textEnded };

// Whether the characters after the candidate that text yielded last equal
// those of patternRest (a pattern cursor standing after its first character).
template <class Chars>
RestMatch matchRest(const CStringCursor& text, const CStringCursor& patternRest,
                    const CString& string, StringPos* matchEnd) {
    // Works on copies, so the caller's text cursor stays at the candidate and patternRest can be
    // tried again at the next candidate.
    CStringCursor probe = text;
    CStringCursor pattern = patternRest;
    uint32_t p = 0;
    uint32_t d = 0;
    while (pattern.next(p)) {
        if (!probe.next(d)) return RestMatch::textEnded;
        if (Chars::key(d) != Chars::key(p)) return RestMatch::differs;
    }
    // probe.position() is where the last pattern character matched, and positionBehind steps past
    // that one character.
    if (matchEnd) *matchEnd = positionBehind(string, probe.position());
    return RestMatch::matched;
}

// Reads from a copy, so cursor keeps its place; callers use this to tell a one-character pattern
// after taking its first character.
bool hasNoMoreChars(const CStringCursor& cursor) {
    CStringCursor probe = cursor;
    uint32_t c = 0;
    return !probe.next(c);
}

// Compares key by key, in code point order of the keys. For example, own "abc" against text "ab"
// gives 1, or 0 with prefix set; against "abcd" it gives -1 because own ends first.
template <class Chars>
int compareFromWith(const CString& string, StringPos start, CStringCursor& text, int count,
                    bool prefix) {
    CStringCursor own;
    openString(own, string, start);
    uint32_t s = 0;
    uint32_t t = 0;
    // A count of 0, or any negative count other than -1, returns 0 here before anything is read;
    // the 64-bit index cannot overflow while it is compared with count.
    for (int64_t i = 0;; ++i) {
        if (count != -1 && i >= count) return 0;
        if (!text.next(t)) {
            if (prefix) return 0;
            return own.next(s) ? 1 : 0;
        }
        // The string ended while text goes on, so the string is a prefix of text and orders first.
        if (!own.next(s)) return -1;
        const uint32_t ownKey = Chars::key(s);
        const uint32_t textKey = Chars::key(t);
        if (ownKey != textKey) return ownKey < textKey ? -1 : 1;
    }
}

template <class Chars>
StringPos findTextWith(const CString& string, StringPos start, CStringCursor& pattern,
                       int32_t patternLength, StringPos* matchEnd) {
    start = checkedStart(string, start);
    // Characters remaining from start; an END start leaves none.
    const int32_t left = start.isEnd() ? 0 : string.length() - start.charIndex;
    // A known pattern length longer than what remains cannot match; -1 (unknown) skips this check
    // and lets the scan decide.
    if (patternLength >= 0 && left < patternLength) return StringPos::NOT_FOUND;
    uint32_t first = 0;
    // Taking the first character leaves pattern standing after it, where matchRest expects it; an
    // empty pattern matches at start, with matchEnd at start too.
    if (!pattern.next(first)) {
        if (matchEnd) *matchEnd = start;
        return start;
    }
    const uint32_t firstKey = Chars::key(first);
    const bool singleChar = hasNoMoreChars(pattern);
    CStringCursor text;
    openString(text, string, start);
    uint32_t c = 0;
    while (text.next(c)) {
        if (Chars::key(c) != firstKey) continue;
        // position() is that of the character next just returned, so candidate is where the match
        // would begin.
        const StringPos candidate = text.position();
        if (singleChar) {
            if (matchEnd) *matchEnd = positionBehind(string, candidate);
            return candidate;
        }
        // matchRest reads a copy of text, so after differs the scan resumes with the character
        // right after the candidate.
        switch (matchRest<Chars>(text, pattern, string, matchEnd)) {
        case RestMatch::matched: return candidate;
        case RestMatch::textEnded:
            return StringPos::NOT_FOUND; // no later candidate has enough characters left
        case RestMatch::differs: break;
        }
    }
    return StringPos::NOT_FOUND;
}

// One text of a list while the list is searched.
struct ListedText {
    CStringCursor rest; // standing after the first character
    // The key of the text's first character, compared against every string character to pick
    // candidates.
    uint32_t firstKey = 0;
    bool empty = false;
    bool singleChar = false;
    bool out = false; // can no longer match at or after the current candidate
};

// Tries every text of the list at each candidate in turn, so the first
// candidate where any text matches is the earliest match, and the first text
// in list order that matches there is the one found.
template <class Chars, class T>
StringPos findAnyTextWith(const CString& string, const TArrayRef<T>& list, StringPos start,
                          int* which, StringPos* matchEnd, bool emptyTextsMatch) {
    // which is reset before any early return, so NOT_FOUND always comes with -1.
    if (which) *which = -1;
    start = checkedStart(string, start);
    const int32_t count = list.data() ? list.getCount() : 0;
    // Unlike findText, an END start finds nothing here, not even an empty text.
    if (start.isEnd() || count <= 0) return StringPos::NOT_FOUND;
    const int32_t left = string.length() - start.charIndex;

    // One entry per list text, each with its own cursor, so every text can be tried at every
    // candidate without reopening it.
    std::vector<ListedText> texts(static_cast<size_t>(count));
    int32_t candidates = 0;
    for (int32_t j = 0; j < count; ++j) {
        ListedText& text = texts[size_t(j)];
        // openText's result is compared with left, so a text longer than what remains is out
        // before the scan begins.
        const int32_t length = openText(text.rest, list[j]);
        uint32_t first = 0;
        if (text.rest.next(first)) {
            text.firstKey = Chars::key(first);
            text.singleChar = hasNoMoreChars(text.rest);
            text.out = length > left;
        } else {
            text.empty = true;
            // An empty text matches at the first place examined, unless emptyTextsMatch is false;
            // then it never takes part.
            text.out = !emptyTextsMatch;
        }
        // candidates counts the texts that can still match; the scan stops as soon as it drops to
        // 0.
        if (!text.out) ++candidates;
    }

    CStringCursor own;
    openString(own, string, start);
    uint32_t c = 0;
    while (candidates > 0) {
        const bool more = own.next(c);
        // When the string is exhausted one last pass runs at the end position, where only empty
        // texts can match; this matters when start stands at the string's end without being END,
        // as left is then 0 and nothing else takes part.
        const StringPos here = more ? own.position() : endOf(string);
        const uint32_t key = Chars::key(c);
        for (int32_t j = 0; j < count; ++j) {
            ListedText& text = texts[size_t(j)];
            if (text.out) continue;
            StringPos end = here;
            bool matched = text.empty;
            if (!matched && more && text.firstKey == key) {
                if (text.singleChar) {
                    end = positionBehind(string, here);
                    matched = true;
                } else {
                    const RestMatch rest = matchRest<Chars>(own, text.rest, string, &end);
                    matched = rest == RestMatch::matched;
                    // The string is too short for this text at this candidate, so it is also too
                    // short at every later one, and the text is dropped for good.
                    if (rest == RestMatch::textEnded) {
                        text.out = true;
                        --candidates;
                    }
                }
            }
            // Texts are tried in list order, so the first one matching at this place is returned.
            if (matched) {
                if (which) *which = j;
                if (matchEnd) *matchEnd = end;
                return here;
            }
        }
        // The pass at the end position was the last one.
        if (!more) break;
    }
    return StringPos::NOT_FOUND;
}

template <class Chars>
StringPos findCharWith(const CString& string, StringPos start, uint32_t c, StringPos* matchEnd) {
    const uint32_t key = Chars::key(c);
    CStringCursor own;
    openString(own, string, start);
    uint32_t x = 0;
    while (own.next(x)) {
        if (Chars::key(x) != key) continue;
        const StringPos found = own.position();
        if (matchEnd) *matchEnd = positionBehind(string, found);
        return found;
    }
    return StringPos::NOT_FOUND;
}

// A set of up to this many characters is decoded once into an array; a
// larger one is read again through its cursor for each character.
constexpr int SMALL_SET_SIZE = 32;

template <class Chars>
StringPos findAnyCharWith(const CString& string, CStringCursor& set, StringPos start, int* which,
                          StringPos* matchEnd) {
    if (which) *which = -1;
    uint32_t smallSet[SMALL_SET_SIZE];
    int smallSetSize = 0;
    bool isSmall = true;
    uint32_t y = 0;
    // Rewinds the set, so it is read from its first character wherever the caller left the cursor.
    set.seek(StringPos::BEGIN);
    while (set.next(y)) {
        // A 33rd character makes the set large; the keys already stored are then not used.
        if (smallSetSize == SMALL_SET_SIZE) {
            isSmall = false;
            break;
        }
        smallSet[smallSetSize++] = Chars::key(y);
    }
    // An empty set finds nothing; a large set always has 32 stored keys, so it never stops here.
    if (smallSetSize == 0) return StringPos::NOT_FOUND;

    CStringCursor own;
    openString(own, string, start);
    uint32_t x = 0;
    while (own.next(x)) {
        const uint32_t key = Chars::key(x);
        int found = -1;
        if (isSmall) {
            // Stops at the first equal key, so with repeated set characters which gets the lowest
            // index.
            for (int k = 0; k < smallSetSize && found < 0; ++k) {
                if (smallSet[k] == key) found = k;
            }
        } else {
            // A large set is decoded again for every string character, with k counting the set's
            // characters so which still gets the index in the set.
            set.seek(StringPos::BEGIN);
            for (int k = 0; found < 0 && set.next(y); ++k) {
                if (Chars::key(y) == key) found = k;
            }
        }
        if (found < 0) continue;
        const StringPos position = own.position();
        if (which) *which = found;
        if (matchEnd) *matchEnd = positionBehind(string, position);
        return position;
    }
    return StringPos::NOT_FOUND;
}

} // namespace

StringPos checkedStart(const CString& string, StringPos start) {
    // Each part of start is checked only against its own bound. For example, with length 3 and
    // byte length 5, (3, 5) is kept as the end position and (4, 6) becomes END.
    if (start.charIndex < 0 || start.charIndex > string.length() || start.byteOffset < 0 ||
        start.byteOffset > string.byteLength())
        return StringPos::END;
    return start;
}

void openString(CStringCursor& cursor, const CString& string, StringPos start) {
    // The final true opens the cursor forward; the backward search in textMatchingBackward.cpp
    // passes false.
    cursor.init(string.data(), string.byteLength(), string.encoding(), checkedStart(string, start),
                string.length(), true);
}

uint32_t lowerCaseKey(uint32_t c) {
    // Values above 0x10FFFF are no code points and stay as they are; a negative result of toLower
    // means no mapping, and c is kept.
    if (c > 0x10FFFF) return c;
    const int lower = getUnicodeTable().toLower(int(c));
    return lower < 0 ? c : uint32_t(lower);
}

int compareFrom(const CString& string, StringPos start, CStringCursor& text, int count,
                bool prefix) {
    return compareFromWith<ExactChars>(string, start, text, count, prefix);
}

int compareFrom(const CString& string, StringPos start, CStringCursor& text, int count,
                bool prefix, bool caseSensitive) {
    if (caseSensitive) return compareFromWith<ExactChars>(string, start, text, count, prefix);
    return compareFromWith<LowerChars>(string, start, text, count, prefix);
}

StringPos findChar(const CString& string, StringPos start, uint32_t c, StringPos* matchEnd) {
    StringPos found;
    // The fast path answers only when its result equals that of the decoding routine; otherwise it
    // changes nothing and the scan below runs.
    if (fastFindChar(string, start, c, true, matchEnd, found)) return found;
    return findCharWith<ExactChars>(string, start, c, matchEnd);
}

StringPos findCharIgnoreCase(const CString& string, StringPos start, uint32_t c,
                             StringPos* matchEnd) {
    StringPos found;
    if (fastFindChar(string, start, c, false, matchEnd, found)) return found;
    return findCharWith<LowerChars>(string, start, c, matchEnd);
}

StringPos findText(const CString& string, StringPos start, CStringCursor& pattern,
                   int32_t patternLength, bool caseSensitive, StringPos* matchEnd) {
    StringPos found;
    // The fast path leaves pattern where it stands, so on false the decoding routine still reads
    // it from its first character.
    if (fastFindText(string, start, pattern, caseSensitive, matchEnd, found)) return found;
    if (!caseSensitive)
        return findTextWith<LowerChars>(string, start, pattern, patternLength, matchEnd);
    return findTextWith<ExactChars>(string, start, pattern, patternLength, matchEnd);
}

StringPos findAnyText(const CString& string, const TArrayRef<const char16_t*>& list,
                      StringPos start, int* which, bool caseSensitive, StringPos* matchEnd,
                      bool emptyTextsMatch) {
    // The list searches have no fast path; each overload only picks the comparison.
    if (!caseSensitive)
        return findAnyTextWith<LowerChars>(string, list, start, which, matchEnd, emptyTextsMatch);
    return findAnyTextWith<ExactChars>(string, list, start, which, matchEnd, emptyTextsMatch);
}

StringPos findAnyText(const CString& string, const TArrayRef<const char*>& list, StringPos start,
                      int* which, bool caseSensitive, StringPos* matchEnd, bool emptyTextsMatch) {
    if (!caseSensitive)
        return findAnyTextWith<LowerChars>(string, list, start, which, matchEnd, emptyTextsMatch);
    return findAnyTextWith<ExactChars>(string, list, start, which, matchEnd, emptyTextsMatch);
}

StringPos findAnyText(const CString& string, const TArrayRef<String>& list, StringPos start,
                      int* which, bool caseSensitive, StringPos* matchEnd, bool emptyTextsMatch) {
    if (!caseSensitive)
        return findAnyTextWith<LowerChars>(string, list, start, which, matchEnd, emptyTextsMatch);
    return findAnyTextWith<ExactChars>(string, list, start, which, matchEnd, emptyTextsMatch);
}

StringPos findAnyChar(const CString& string, CStringCursor& set, StringPos start, int* which,
                      bool caseSensitive, StringPos* matchEnd) {
    if (!caseSensitive) return findAnyCharWith<LowerChars>(string, set, start, which, matchEnd);
    return findAnyCharWith<ExactChars>(string, set, start, which, matchEnd);
}

} // namespace peru
