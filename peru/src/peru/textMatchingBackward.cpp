// Backward matching and the character tests shared by searching, counting
// and trimming.

#include "textMatchingBackward.h"

#include "peru/String.h"
#include "textArguments.h"
#include "textMatching.h"

namespace peru {

CharMatcher::CharMatcher(uint32_t c, bool caseSensitive)
    : m_count(1), m_caseSensitive(caseSensitive) {
    // A single character is kept as a set of one; m_largeSet stays null, so match reads from the
    // arrays.
    m_elements[0] = c;
    m_lowerElements[0] = lowerCaseKey(c);
}

CharMatcher::CharMatcher(CStringCursor& set, bool caseSensitive) : m_caseSensitive(caseSensitive) {
    // Rewinds the set, so it is read from its first character wherever the caller left the cursor.
    set.seek(StringPos::BEGIN);
    uint32_t element = 0;
    while (set.next(element)) {
        // On the 33rd element the matcher switches to rereading the set on every test; m_count
        // stays 32 and the stored elements are not used.
        if (m_count == SMALL_SET_SIZE) {
            m_largeSet = &set;
            return;
        }
        m_elements[m_count] = element;
        m_lowerElements[m_count] = lowerCaseKey(element);
        ++m_count;
    }
}

bool CharMatcher::matches(uint32_t x, uint32_t lowerX, uint32_t element,
                          uint32_t lowerElement) const {
    if (x == element) return true;
    if (m_caseSensitive) return false;
    // For example, x 'A' matches element 'a' through lowerX == element, and x 'a' matches element
    // 'A' through the equal lower keys.
    return lowerX == element || lowerX == lowerElement;
}

int CharMatcher::match(uint32_t x) {
    // lowerX is only read when case is ignored, so the case-sensitive form skips the table lookup.
    const uint32_t lowerX = m_caseSensitive ? x : lowerCaseKey(x);
    if (!m_largeSet) {
        for (int k = 0; k < m_count; ++k) {
            if (matches(x, lowerX, m_elements[k], m_lowerElements[k])) return k;
        }
        return -1;
    }
    // k counts the set's elements, so the index returned is the element's place in the set; each
    // element's lower key is recomputed on every test.
    m_largeSet->seek(StringPos::BEGIN);
    uint32_t element = 0;
    for (int k = 0; m_largeSet->next(element); ++k) {
        if (matches(x, lowerX, element, m_caseSensitive ? element : lowerCaseKey(element)))
            return k;
    }
    return -1;
}

namespace {

// The matcher's index for x when x passes test, else -1.
int passes(CharMatcher& matcher, CharTest test, uint32_t x) {
    // accepted returns the element's index; rejected returns 0 for a character that matches
    // nothing and -1 for one that matches, as trimming needs when it looks for the first character
    // to keep.
    const int index = matcher.match(x);
    if (test == CharTest::accepted) return index;
    return index < 0 ? 0 : -1;
}

StringPos endOf(const CString& string) {
    return StringPos(string.length(), string.byteLength());
}

// Keeps the last passing character among those up to lastIndex (-1: all).
StringPos findLastCharForward(const CString& string, int32_t lastIndex, CharMatcher& matcher,
                              CharTest test, int* which) {
    CStringCursor cursor;
    openString(cursor, string, StringPos::BEGIN);
    StringPos found = StringPos::NOT_FOUND;
    uint32_t x = 0;
    while (cursor.next(x)) {
        const StringPos here = cursor.position();
        // Stops once past lastIndex; -1 walks the whole string.
        if (lastIndex != -1 && here.charIndex > lastIndex) break;
        const int index = passes(matcher, test, x);
        if (index < 0) continue;
        // Each passing character overwrites the one before, so the last one is kept; which is only
        // written here, and findLastChar resets it first.
        found = here;
        if (which) *which = index;
    }
    return found;
}

// Where a backward walk that examines the character at start first begins:
// the position behind that character, END when start is END or lies at or
// beyond the end, NOT_FOUND when the position cannot be established.
StringPos backwardReadingStart(const CString& string, StringPos start) {
    // A character index of -1, or one at or beyond the length, starts from the end position, so
    // the whole string is read.
    if (start.charIndex == -1 || start.charIndex >= string.length()) return endOf(string);
    // When the byte offset cannot be used, the position is rebuilt from the character index alone.
    if (start.byteOffset < 0 || start.byteOffset >= string.byteLength())
        start = string.getPosition(start.charIndex);
    if (start.isEnd()) return StringPos::NOT_FOUND;
    // One character forward, so that the backward cursor reads the character at start first.
    return string.movePosition(start, 1);
}

} // namespace

StringPos findFirstChar(const CString& string, StringPos start, CharMatcher& matcher,
                        CharTest test, int* which) {
    if (which) *which = -1;
    CStringCursor cursor;
    openString(cursor, string, start);
    uint32_t x = 0;
    while (cursor.next(x)) {
        const int index = passes(matcher, test, x);
        if (index < 0) continue;
        if (which) *which = index;
        return cursor.position();
    }
    return StringPos::NOT_FOUND;
}

StringPos findLastChar(const CString& string, StringPos start, CharMatcher& matcher,
                       CharTest test, int* which) {
    if (which) *which = -1;
    if (start.charIndex < -1) return StringPos::NOT_FOUND;
    // lastIndex -1 means no limit for the forward walk.
    const int32_t lastIndex = start.charIndex >= string.length() ? -1 : start.charIndex;
    if (!string.canDecodeBackward())
        return findLastCharForward(string, lastIndex, matcher, test, which);
    const StringPos from = backwardReadingStart(string, start);
    // When from reports isEnd, NOT_FOUND included, the forward walk gives the result instead.
    if (from.isEnd()) return findLastCharForward(string, lastIndex, matcher, test, which);

    CStringCursor cursor;
    // The final false opens the cursor backward from from; each next returns the character before,
    // and position() is where that character stands.
    cursor.init(string.data(), string.byteLength(), string.encoding(), from, string.length(),
                false);
    uint32_t x = 0;
    while (cursor.next(x)) {
        const int index = passes(matcher, test, x);
        if (index < 0) continue;
        if (which) *which = index;
        return cursor.position();
    }
    return StringPos::NOT_FOUND;
}

// Every match at or before the limit is found by forward searches, each
// resuming one character after the previous match so that overlapping
// occurrences count; the last one is the result.
StringPos findTextBackward(const CString& string, StringPos start, CStringCursor& pattern,
                           bool caseSensitive) {
    const int32_t length = string.length();
    const int32_t patternLength = pattern.getTotalLength();
    // The last character index where the pattern still fits. For example, length 10 and pattern 3
    // give 7; a start of 5 limits matches to 5, while END or 9 gives 7.
    const int32_t lastPlace = length - patternLength;
    const int32_t limit =
        start.charIndex != -1 && start.charIndex < lastPlace ? start.charIndex : lastPlace;
    // The pattern is longer than the string.
    if (limit < 0) return StringPos::NOT_FOUND;
    // limit equals the length only for an empty pattern with start at or beyond the end, which is
    // found at the end position.
    if (limit == length) return endOf(string);
    if (patternLength == 0) return string.getPosition(limit);

    StringPos previous = StringPos::NOT_FOUND;
    StringPos from = StringPos::BEGIN;
    for (;;) {
        // Each forward search consumes the pattern cursor, so it is rewound every round.
        pattern.seek(StringPos::BEGIN);
        const StringPos match = findText(string, from, pattern, patternLength, caseSensitive);
        if (match.isEnd() || match.charIndex > limit) return previous;
        // A match exactly at the limit is the last one possible.
        if (match.charIndex == limit) return match;
        previous = match;
        // Resuming one character after the match start lets overlapping occurrences count: "aa" in
        // "aaaa" is found at 0, 1 and 2.
        from = string.movePosition(match, 1);
        if (from.isEnd()) return previous;
    }
}

namespace {

template <class T>
StringPos findAnyTextBackwardIn(const CString& string, const TArrayRef<T>& list, StringPos start,
                                int* which, bool caseSensitive) {
    StringPos best = StringPos::NOT_FOUND;
    int bestIndex = -1;
    const int32_t count = list.data() ? list.getCount() : 0;
    for (int32_t j = 0; j < count; ++j) {
        CStringCursor pattern;
        openText(pattern, list[j]);
        const StringPos found = findTextBackward(string, start, pattern, caseSensitive);
        if (found.isEnd()) continue;
        // Only a strictly later place replaces the best one, so at equal places the earlier list
        // text is kept.
        if (bestIndex == -1 || found.charIndex > best.charIndex) {
            best = found;
            bestIndex = j;
        }
    }
    if (which) *which = bestIndex;
    return best;
}

} // namespace

StringPos findAnyTextBackward(const CString& string, const TArrayRef<const char16_t*>& list,
                              StringPos start, int* which, bool caseSensitive) {
    return findAnyTextBackwardIn(string, list, start, which, caseSensitive);
}

StringPos findAnyTextBackward(const CString& string, const TArrayRef<const char*>& list,
                              StringPos start, int* which, bool caseSensitive) {
    return findAnyTextBackwardIn(string, list, start, which, caseSensitive);
}

StringPos findAnyTextBackward(const CString& string, const TArrayRef<String>& list,
                              StringPos start, int* which, bool caseSensitive) {
    return findAnyTextBackwardIn(string, list, start, which, caseSensitive);
}

} // namespace peru
