// The code-unit fast paths of searching, replacing and comparing against a
// plain reference loop over the characters the encodings decode: random
// texts of ASCII, Latin-1, other basic-plane characters and characters above
// U+FFFF, with undecodable bytes mixed in, in all five encodings, as whole
// strings and as slices, must give the same positions and results.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encodedTestStrings.h"
#include "peru/CCPCharEncoding.h"
#include "peru/CLatin1CharEncoding.h"
#include "peru/CString.h"
#include "peru/CUTF16CharEncoding.h"
#include "peru/CUTF32CharEncoding.h"
#include "peru/CUTF8CharEncoding.h"
#include "peru/CUnicodeTable.h"
#include "textArgumentTestSupport.h"

namespace peru {
namespace {

using test::allEncodings;
using test::canHold;
using test::Encoding;
using test::encodedBytes;

// Maps each test enumerator to the library's shared encoding object. A value outside the switch
// yields nullptr, and stringOf(Encoding, ...) dereferences that result without checking it.
ICharEncoding* encodingOf(Encoding encoding) {
    switch (encoding) {
    case Encoding::CodePage: return getCPCharEncoding().get();
    case Encoding::UTF8: return getUTF8CharEncoding().get();
    case Encoding::UTF16: return getUTF16CharEncoding().get();
    case Encoding::UTF32: return getUTF32CharEncoding().get();
    case Encoding::Latin1: return getLatin1CharEncoding().get();
    }
    return nullptr;
}

// What the reference loop reads: each character with the place where its
// decoding starts (before any bytes the encoding skips), as the decoding
// cursor reports it, and the end of its bytes.
struct Decoded {
    // The three vectors grow together, one entry per decoded character, so index i in each one
    // describes the same character i.
    std::vector<uint32_t> chars;
    std::vector<StringPos> places;
    std::vector<int32_t> ends;
};

// Walks the bytes with decodeChar, continuing each time from the offset that the previous call
// returned. Each place pairs the character's index with the offset its decoding started from,
// which comes before any bytes that the decoding skipped. The loop ends at the first negative
// return, so the vectors count exactly the characters the encoding yields.
Decoded decode(const IString& string) {
    Decoded decoded;
    const P<ICharEncoding> encoding = string.getEncoding();
    const auto* data = static_cast<const unsigned char*>(string.getData());
    const int length = string.getByteLength();
    int at = 0;
    for (int index = 0;; ++index) {
        uint32_t c = 0;
        // decodeChar stores the character in c and returns the offset behind its bytes; a negative
        // result means no further character.
        const int behind = encoding->decodeChar(c, data, length, at);
        if (behind < 0) break;
        decoded.chars.push_back(c);
        decoded.places.push_back(StringPos(index, at));
        decoded.ends.push_back(behind);
        at = behind;
    }
    return decoded;
}

// Values above the Unicode range skip the table lookup and compare as themselves.
uint32_t lowerKey(uint32_t c) {
    if (c > 0x10FFFF) return c;
    return uint32_t(getUnicodeTable().toLower(int(c)));
}

// Equal values always match. Ignoring case, two characters match when their lowercase forms agree,
// e.g. 'A' (0x41) and 'a' (0x61) both give 0x61.
bool same(uint32_t a, uint32_t b, bool caseSensitive) {
    return a == b || (!caseSensitive && lowerKey(a) == lowerKey(b));
}

// The reference search: the first index from `from` where pattern follows.
int findIn(const std::vector<uint32_t>& chars, const std::u32string& pattern, size_t from,
           bool caseSensitive) {
    // The bound keeps the pattern's window inside chars, so a `from` past the last full window
    // finds nothing. Example: chars "abab", pattern "ab", from 1: i=1 fails on 'b', i=2 matches,
    // result 2.
    for (size_t i = from; i + pattern.size() <= chars.size(); ++i) {
        size_t k = 0;
        while (k < pattern.size() && same(chars[i + k], pattern[k], caseSensitive)) ++k;
        if (k == pattern.size()) return int(i);
    }
    return -1;
}

// The reference for compare, equals, startsWith and endsWith, returning -1, 0 or 1. A count of -1
// compares until one side ends; 0 or anything below -1 counts as equal. In prefix mode, text
// running out first is a match. Otherwise own characters left over make own the greater. Example:
// own "abc", from 1, text "b": 'b' matches, text ends with 'c' left, so the result is 1; with text
// "bc" the result is 0.
int compareChars(const std::vector<uint32_t>& own, size_t from, const std::u32string& text,
                 int count, bool prefix, bool caseSensitive) {
    if (count == 0 || count < -1) return 0;
    for (size_t i = 0;; ++i) {
        // Reaching count means the first count characters agree, whatever follows them.
        if (count != -1 && i >= size_t(count)) return 0;
        // Text is checked before own, so both ending together gives 0. Text ending alone gives 0
        // only for a prefix check.
        if (i >= text.size()) return prefix || from + i >= own.size() ? 0 : 1;
        if (from + i >= own.size()) return -1;
        // Ignoring case, the order comes from the lowercase values, not the original ones.
        const uint32_t a = caseSensitive ? own[from + i] : lowerKey(own[from + i]);
        const uint32_t b = caseSensitive ? text[i] : lowerKey(text[i]);
        if (a != b) return a < b ? -1 : 1;
    }
}

// Every random choice in a run comes from one engine seeded once. The same seed and the same order
// of calls therefore rebuild the same texts, patterns and slices.
class RandomTexts {
public:
    explicit RandomTexts(uint32_t seed) : m_random(seed) {}

    // Gives a value in [0, n). n must be positive; callers pass sizes plus one, or the nonzero
    // widths of ranges.
    int below(int n) { return int(m_random() % uint32_t(n)); }

    // A pool of a few characters of every range, so that patterns recur.
    std::u32string pool() {
        // Inclusive bounds of the code-point ranges to draw from. The last two lie above 0xFFFF,
        // so their characters take surrogate pairs in UTF-16 and four bytes in UTF-8.
        static const std::pair<uint32_t, uint32_t> ranges[] = {
            {0x41, 0x5A},       {0x61, 0x7A},     {0x20, 0x7E},     {0xC0, 0xFF},
            {0x100, 0x17F},     {0x391, 0x3C9},   {0x4E00, 0x4E80}, {0xE000, 0xE010},
            {0x10400, 0x1044F}, {0x1F600, 0x1F640},
        };
        std::u32string chars;
        // Six draws, which may repeat. The appended "aA" gives every pool a pair that only the
        // caseless search treats as equal, so the pool has eight characters.
        for (int i = 0; i < 6; ++i) {
            const auto& range = ranges[below(int(std::size(ranges)))];
            chars.push_back(char32_t(range.first + uint32_t(below(int(range.second - range.first + 1)))));
        }
        chars += U"aA";
        return chars;
    }

    std::u32string text(const std::u32string& pool, int maxLength, int minLength = 0) {
        std::u32string text;
        // The length is uniform in [minLength, maxLength]; for example text(pool, 3) draws
        // below(4) and yields 0 to 3 characters. maxLength must not be below minLength.
        const int length = minLength + below(maxLength - minLength + 1);
        for (int i = 0; i < length; ++i) text.push_back(pool[size_t(below(int(pool.size())))]);
        return text;
    }

    // The characters as the encoding stores them, with undecodable bytes put
    // between them now and then (none in Latin-1, where every byte decodes).
    std::vector<unsigned char> bytes(Encoding encoding, const std::u32string& text, bool broken) {
        std::vector<unsigned char> bytes;
        for (char32_t c : text) {
            // About one character in six gets undecodable bytes before it, and about one text in
            // three gets them at its end.
            if (broken && below(6) == 0) appendInvalid(encoding, bytes);
            const std::vector<unsigned char> one = encodedBytes(encoding, std::u32string(1, c));
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        if (broken && below(3) == 0) appendInvalid(encoding, bytes);
        return bytes;
    }

private:
    // The code page reuses the UTF-8 pieces. UTF-16 and UTF-32 get one unit of their own width,
    // and Latin-1 gets nothing.
    void appendInvalid(Encoding encoding, std::vector<unsigned char>& bytes) {
        static const std::vector<unsigned char> utf8[] = {
            {0x80}, {0xBF}, {0xC0}, {0xFF}, {0xE2, 0x82}, {0xC1, 0x81}, {0xE0, 0x80, 0x80}, {0xED, 0xA0, 0x80},
        };
        switch (encoding) {
        case Encoding::CodePage:
        case Encoding::UTF8: {
            const auto& piece = utf8[below(int(std::size(utf8)))];
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            break;
        }
        case Encoding::UTF16:
            test::appendUnit(bytes, below(2) ? 0xD83D : 0xDE00, 2);
            break;
        case Encoding::UTF32:
            test::appendUnit(bytes, below(2) ? 0x110000 : 0xD800, 4);
            break;
        case Encoding::Latin1: break;
        }
    }

    std::mt19937 m_random;
};

// Builds a string in the given encoding from the bytes, using the CString::copy mode.
String stringOf(ICharEncoding& encoding, const std::vector<unsigned char>& bytes) {
    return String(CString::create(__FILE__, __LINE__, bytes.data(), int(bytes.size()), -1, false,
                                  &encoding, CString::copy));
}

String stringOf(Encoding encoding, const std::vector<unsigned char>& bytes) {
    return stringOf(*encodingOf(encoding), bytes);
}

// Stops at the last decoded character, so a range running past the end is cut short, and a `from`
// at or past the end gives an empty result.
std::u32string charsOf(const Decoded& decoded, size_t from, size_t count) {
    std::u32string chars;
    for (size_t i = from; i < from + count && i < decoded.chars.size(); ++i)
        chars.push_back(char32_t(decoded.chars[i]));
    return chars;
}

// The reference of replacing every match of pattern: the bytes of the
// string between matches, the replacement encoded in its encoding at each. A
// match begins with its first character's own bytes, behind any undecodable
// bytes the decoding skipped before it.
std::vector<unsigned char> replacedAsBytes(const IString& string, const Decoded& decoded,
                                           const std::u32string& pattern,
                                           const std::u32string& replacement) {
    const P<ICharEncoding> encoding = string.getEncoding();
    const auto* data = static_cast<const unsigned char*>(string.getData());
    const int length = string.getByteLength();
    // Allows four bytes per character plus four spare. encodeChar returns the offset behind what
    // it wrote, so encodedLength ends as the encoded size.
    std::vector<unsigned char> encoded(4 * replacement.size() + 4);
    int encodedLength = 0;
    for (const char32_t c : replacement)
        encodedLength = encoding->encodeChar(c, encoded.data(), int(encoded.size()), encodedLength);
    encoded.resize(size_t(encodedLength));

    std::vector<unsigned char> bytes;
    int copied = 0; // the byte behind the last match
    // Matches are case-sensitive and never overlap, because each search resumes behind the
    // previous match; in "aaa", pattern "aa" matches only at 0.
    for (int match = findIn(decoded.chars, pattern, 0, true); match >= 0;
         match = findIn(decoded.chars, pattern, size_t(match) + pattern.size(), true)) {
        int begin = decoded.places[size_t(match)].byteOffset;
        const int end = decoded.ends[size_t(match) + pattern.size() - 1];
        // `begin` may lie before undecodable bytes that the decoding skipped. If the first valid
        // character lies inside the match, the match starts there, and the skipped bytes stay in
        // the copied gap.
        const int own = encoding->findValidChar(data, length, begin);
        if (own > begin && own < end) begin = own;
        bytes.insert(bytes.end(), data + copied, data + begin);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        // The next gap starts behind the last byte of the match's last character.
        copied = end;
    }
    // Everything behind the last match, or the whole string when nothing matched, is kept
    // unchanged.
    bytes.insert(bytes.end(), data + copied, data + length);
    return bytes;
}

// A pattern in a random encoding that can hold it.
String patternString(RandomTexts& random, const std::u32string& pattern) {
    // Redraws the encoding until canHold accepts the pattern.
    for (;;) {
        const Encoding encoding = allEncodings[random.below(5)];
        if (canHold(encoding, pattern)) return test::makeString(encoding, pattern);
    }
}

// Every operation under test on one string, against the reference.
void checkString(RandomTexts& random, const String& string, const std::u32string& pool) {
    // Decoded once per string; all rounds below index into this one result.
    const Decoded decoded = decode(*string);
    const std::vector<uint32_t>& chars = decoded.chars;
    // A fatal check, because placeOf and the references index the decoded vectors by character
    // count.
    ASSERT_EQ(string->getLength(), int(chars.size()));
    // Turns a reference index into the position the library should report: negative gives
    // NOT_FOUND, and an index at or past the end gives (length, byte length).
    const auto placeOf = [&](int index) {
        if (index < 0) return StringPos::NOT_FOUND;
        return index < int(chars.size()) ? decoded.places[size_t(index)]
                                         : StringPos(string->getLength(), string->getByteLength());
    };

    for (int round = 0; round < 6; ++round) {
        // `from` may equal the character count, so the checks also cover searching and comparing
        // from the very end.
        const size_t from = size_t(random.below(int(chars.size()) + 1));
        const StringPos start = placeOf(int(from));
        // One round in three draws up to three pool characters, which may not occur in the text.
        // Otherwise it copies one to four characters from the text, which may come out shorter, or
        // empty, near its end.
        std::u32string pattern = random.below(3) == 0
                                     ? random.text(pool, 3)
                                     : charsOf(decoded, size_t(random.below(int(chars.size()) + 1)),
                                               size_t(1 + random.below(4)));
        if (pattern.empty()) pattern = U"a";
        // The pattern's encoding is drawn independently of the string's, so matches across
        // encodings are exercised.
        const String patternText = patternString(random, pattern);
        SCOPED_TRACE("from " + std::to_string(from) + ", pattern of " +
                     std::to_string(pattern.size()) + " in " +
                     patternText->getEncoding()->getName());

        for (const bool caseSensitive : {true, false}) {
            const int expected = findIn(chars, pattern, from, caseSensitive);
            const StringPos found = caseSensitive ? string->indexOf(patternText, start)
                                                  : string->indexOfIgnoreCase(patternText, start);
            EXPECT_EQ(found, placeOf(expected)) << "case-sensitive " << caseSensitive;
            // The single-character search is checked against the pattern's first character only.
            const int expectedChar = findIn(chars, pattern.substr(0, 1), from, caseSensitive);
            const StringPos foundChar = caseSensitive
                                            ? string->indexOf(int(pattern[0]), start)
                                            : string->indexOfIgnoreCase(int(pattern[0]), start);
            EXPECT_EQ(foundChar, placeOf(expectedChar)) << "character, case-sensitive " << caseSensitive;
        }

        // The count has the same non-overlapping, case-sensitive meaning as the replacement
        // reference.
        int expectedCount = 0;
        for (int at = findIn(chars, pattern, 0, true); at >= 0;
             at = findIn(chars, pattern, size_t(at) + pattern.size(), true))
            ++expectedCount;
        EXPECT_EQ(string->count(patternText), expectedCount);

        // Replacing: the bytes between matches stay as they are (undecodable
        // ones included, which may then join the bytes behind a match into
        // other characters), each match becomes the replacement (characters
        // every encoding stores), and the length is that of the result's
        // characters.
        const std::u32string replacement = random.text(U"xyz\u00e9", 3);
        const std::vector<unsigned char> replacedBytes =
            replacedAsBytes(*string, decoded, pattern, replacement);
        const String result = string->replaceAll(patternText, test::makeString(Encoding::UTF16, replacement));
        const Decoded resultChars = decode(*result);
        // The reference bytes are decoded with the string's own encoding, so bytes that join
        // across a gap decode the same way on both sides.
        const Decoded expectedChars = decode(*stringOf(*string->getEncoding(), replacedBytes));
        EXPECT_EQ(charsOf(resultChars, 0, resultChars.chars.size()),
                  charsOf(expectedChars, 0, expectedChars.chars.size()));
        EXPECT_EQ(result->getLength(), int(resultChars.chars.size()));
        EXPECT_EQ(result->getEncodingId(), string->getEncodingId());

        // The character reference replaces, case-sensitively, every character equal to the
        // pattern's first one with 'x'.
        std::u32string charReplaced = charsOf(decoded, 0, chars.size());
        for (char32_t& c : charReplaced)
            if (c == pattern[0]) c = U'x';
        const String replacedChars = string->replaceAll(int(pattern[0]), int('x'));
        EXPECT_EQ(charsOf(decode(*replacedChars), 0, size_t(replacedChars->getLength())), charReplaced);

        // Half the time `other` is the rest of the string from `from`, so equal results occur as
        // well as ordered ones.
        const std::u32string other = random.below(2) ? charsOf(decoded, from, chars.size())
                                                     : random.text(pool, 8);
        const String otherText = patternString(random, other);
        for (const int count : {-1, 0, 2, 5}) {
            for (const bool caseSensitive : {true, false}) {
                const int expectedOrder = compareChars(chars, from, other, count, false, caseSensitive);
                const int order = caseSensitive ? string->compare(otherText, start, count)
                                                : string->compareIgnoreCase(otherText, start, count);
                EXPECT_EQ(order, expectedOrder) << "count " << count << ", case-sensitive " << caseSensitive;
                const bool equal = caseSensitive ? string->equals(otherText, start, count)
                                                 : string->equalsIgnoreCase(otherText, start, count);
                // With a count, equal means the first count characters agree. With -1, the
                // characters left from `from` and `other` must also have the same length.
                EXPECT_EQ(equal, expectedOrder == 0 && (count != -1 || chars.size() - from == other.size()));
            }
        }
        // Prefix mode lets characters after the pattern differ, as a starts-with check requires.
        EXPECT_EQ(string->startsWithAt(patternText, start),
                  compareChars(chars, from, pattern, -1, true, true) == 0);
        // The window is the last pattern.size() characters, so compareChars ends at the string's
        // end; a pattern longer than the string never matches.
        const bool endsWith = chars.size() >= pattern.size() &&
                              compareChars(chars, chars.size() - pattern.size(), pattern, -1, false, true) == 0;
        EXPECT_EQ(string->endsWith(patternText), endsWith);
        EXPECT_EQ(string->getPosition(int(from)), placeOf(int(from)));
    }
}

// Each text draws one pool and one broken flag, shared by all five encodings, and each encoding
// then draws its own text.
void checkEncodings(uint32_t seed, int texts, int minLength, int maxLength) {
    RandomTexts random(seed);
    for (int n = 0; n < texts; ++n) {
        const std::u32string pool = random.pool();
        const bool broken = random.below(3) == 0;
        for (const Encoding encoding : allEncodings) {
            std::u32string text = random.text(pool, maxLength, minLength);
            // Characters the encoding cannot hold are dropped one at a time, so the text may
            // shrink, even to empty.
            if (!canHold(encoding, text)) {
                std::u32string kept;
                for (char32_t c : text)
                    if (canHold(encoding, std::u32string(1, c))) kept.push_back(c);
                text = kept;
            }
            const String string = stringOf(encoding, random.bytes(encoding, text, broken));
            SCOPED_TRACE(std::string(test::encodingName(encoding)) + " text " + std::to_string(n) +
                         (broken ? " with undecodable bytes" : ""));
            checkString(random, string, pool);
            // A slice of the middle, searched as a string of its own.
            const int length = string->getLength();
            // Slice bounds satisfy 0 <= begin <= end <= length, so empty slices and whole-string
            // slices both occur.
            const int begin = random.below(length + 1);
            const int end = begin + random.below(length - begin + 1);
            SCOPED_TRACE("slice " + std::to_string(begin) + ".." + std::to_string(end));
            checkString(random, String(string->substring(begin, end)), pool);
            // HasFailure covers the whole test so far, so the first failing string ends the run
            // and the traces point at it.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(StringFastPathsTest, ShortTextsMatchTheReference) {
    // 150 texts of 0 to 40 characters per encoding, drawn from seed 52.
    checkEncodings(52, 150, 0, 40);
}

// Long enough for the character counts kept per block of a large text.
TEST(StringFastPathsTest, LongTextsMatchTheReference) {
    // Two texts of 34000 to 40000 characters per encoding.
    checkEncodings(5200, 2, 34000, 40000);
}

} // namespace
} // namespace peru
