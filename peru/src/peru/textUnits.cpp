// Classifying texts as canonical, counting their characters and searching
// their code units. The loops over whole blocks use SSE2 where the machine
// has it (every x86-64 does) and plain loops elsewhere.

#include "textUnits.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "peru/CUnicodeTable.h"
#include "peru/ICharEncoding.h"
#include "peru/charEncodingShared.h"
#include "textMatching.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace peru::units {

namespace {

using charEncoding::readUnit16;
using charEncoding::readUnit32;

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Validates UTF-8 in its shortest forms and counts its characters; with
// surrogates false, the encoded surrogate code points are refused as well.
bool validUTF8(const uint8_t* p, int32_t n, bool surrogates, int32_t& chars) {
    // chars is written only on success, so a refused text leaves the caller's value untouched.
    int32_t count = 0;
    int32_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        // A zero movemask means none of the next 16 bytes has its high bit set, so they are 16
        // ASCII characters and are passed in one step.
        if (n - i >= 16 &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0) {
            i += 16;
            count += 16;
            continue;
        }
#endif
        const uint8_t lead = p[i];
        int32_t size = 1;
        if (lead >= 0x80) {
            // secondMin and secondMax narrow the byte after a lead that allows only part of
            // 0x80-0xBF: after E0 it must be A0 or more (lower ones are over-long), after ED at
            // most 9F when surrogates are refused (ED A0 80 would be U+D800), after F0 at least
            // 90, after F4 at most 8F (the end at U+10FFFF).
            uint8_t secondMin = 0x80;
            uint8_t secondMax = 0xBF;
            if (lead < 0xC2) return false; // continuation byte or over-long
            if (lead < 0xE0) {
                size = 2;
            } else if (lead < 0xF0) {
                size = 3;
                if (lead == 0xE0) secondMin = 0xA0;
                if (lead == 0xED && !surrogates) secondMax = 0x9F;
            } else if (lead < 0xF5) {
                size = 4;
                if (lead == 0xF0) secondMin = 0x90;
                if (lead == 0xF4) secondMax = 0x8F;
            } else {
                return false;
            }
            // A sequence cut short by the end of the text is refused before any byte past n is
            // read.
            if (n - i < size) return false;
            if (p[i + 1] < secondMin || p[i + 1] > secondMax) return false;
            for (int32_t k = 2; k < size; ++k) {
                if (!isContinuation(p[i + k])) return false;
            }
        }
        i += size;
        ++count;
    }
    chars = count;
    return true;
}

bool validUTF16(const uint8_t* p, int32_t n, int32_t& chars) {
    if (n % 2 != 0) return false;
    int32_t count = 0;
    int32_t i = 0;
    while (i < n) {
#ifdef __SSE2__
        if (n - i >= 16) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // Masking with 0xF800 and comparing with 0xD800 hits every unit in D800-DFFF, high or
            // low, so a block of 8 units without a hit is 8 characters.
            const __m128i surrogates = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xF800))),
                                                       _mm_set1_epi16(short(0xD800)));
            if (_mm_movemask_epi8(surrogates) == 0) {
                i += 16;
                count += 8;
                continue;
            }
        }
#endif
        const uint32_t unit = readUnit16(p + i);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate needs a low one right after it; the pair is one character of 4
            // bytes.
            if (n - i < 4) return false;
            const uint32_t low = readUnit16(p + i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            i += 4;
        } else {
            i += 2;
        }
        ++count;
    }
    chars = count;
    return true;
}

// Bytes that start a UTF-8 character: all but 0x80-0xBF.
int32_t countUTF8Starts(const uint8_t* p, int32_t n) {
    int32_t count = 0;
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowStarts = _mm_set1_epi8(-65); // 0xBF as a signed byte
    // Each byte lane gains 1 per block where its byte is a start: the signed compare with -65
    // holds for 0x00-0x7F and 0xC0-0xFF (-64 to -1) but not 0x80-0xBF (-128 to -65), and
    // subtracting its all-ones result adds one.
    while (n - i >= 16) {
        __m128i sums = zero;
        // At most 255 blocks go into the 8-bit lanes between sums, so no lane can wrap;
        // _mm_sad_epu8 then adds the lanes into two 64-bit halves.
        for (int k = 0; k < 255 && n - i >= 16; ++k, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            sums = _mm_sub_epi8(sums, _mm_cmpgt_epi8(bytes, belowStarts));
        }
        const __m128i total = _mm_sad_epu8(sums, zero);
        count += _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8));
    }
#endif
    for (; i < n; ++i) count += static_cast<int8_t>(p[i]) > -65;
    return count;
}

// Units that start a UTF-16 character: all but low surrogates.
int32_t countUTF16Starts(const uint8_t* p, int32_t n) {
    int32_t lows = 0;
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i mask = _mm_set1_epi16(short(0xFC00));
    const __m128i low = _mm_set1_epi16(short(0xDC00));
    for (; n - i >= 16; i += 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, mask), low));
        // A low-surrogate lane sets two bits of the byte mask, hence the halved popcount.
        lows += __builtin_popcount(unsigned(found)) / 2;
    }
#endif
    for (; n - i >= 2; i += 2) lows += (readUnit16(p + i) & 0xFC00) == 0xDC00;
    // Every whole unit but a low surrogate starts a character, so starts are units minus lows.
    return n / 2 - lows;
}

int32_t countStarts(Form form, const uint8_t* p, int32_t n) {
    switch (form) {
    case Form::utf8:
    case Form::strictUtf8: return countUTF8Starts(p, n);
    case Form::utf16: return countUTF16Starts(p, n);
    case Form::utf32: return n / 4;
    default: return n;
    }
}

Form classify(const CString& string) {
    const uint8_t* data = string.data();
    const int32_t n = string.byteLength();
    int32_t chars = -1;
    // form stays none for a refused text or another encoding, whatever chars then holds.
    Form form = Form::none;
    switch (string.encoding()->getId()) {
    case ENCODING_LATIN1:
        form = Form::latin1;
        chars = n;
        break;
    case ENCODING_UTF8:
        // UTF-8 strings may hold encoded surrogate code points while code-page strings may not,
        // which separates utf8 from strictUtf8.
        if (validUTF8(data, n, true, chars)) form = Form::utf8;
        break;
    case ENCODING_CODE_PAGE:
        if (validUTF8(data, n, false, chars)) form = Form::strictUtf8;
        break;
    case ENCODING_UTF16:
        if (validUTF16(data, n, chars)) form = Form::utf16;
        break;
    case ENCODING_UTF32:
        if (n % 4 == 0) {
            form = Form::utf32;
            chars = n / 4;
        }
        break;
    default: break;
    }
    // A length the bytes do not have would make every index differ.
    return chars == string.length() ? form : Form::none;
}

const int32_t* marksOf(const CString& string, Form form) {
    if (const int32_t* marks = string.cachedCharMarks()) return marks;
    const int32_t n = string.byteLength();
    // Only whole blocks get a mark: for n = 40000, blocks is 9 and marks has 10 entries, marks[9]
    // covering bytes 0-36863; the tail is counted on demand.
    const int32_t blocks = n / MARK_BLOCK;
    auto* marks = new int32_t[size_t(blocks) + 1];
    marks[0] = 0;
    for (int32_t k = 0; k < blocks; ++k) {
        marks[k + 1] = marks[k] + countStarts(form, string.data() + k * MARK_BLOCK, MARK_BLOCK);
    }
    return string.cacheCharMarks(marks);
}

// Characters that start before the offset.
int32_t charsBefore(const UnitText& text, int32_t offset) {
    // offset must not exceed byteLength so that block indexes an existing mark. For offset 10000,
    // block is 2 and the result is marks[2] plus the starts in the 1808 bytes from 8192.
    const int32_t block = offset / MARK_BLOCK;
    const int32_t blockStart = block * MARK_BLOCK;
    return text.marks[block] + countStarts(text.form, text.data + blockStart, offset - blockStart);
}

int32_t findByteUnits(const uint8_t* data, int32_t from, int32_t to, const uint8_t* needle,
                      int32_t needleBytes) {
    const uint8_t first = needle[0];
    int32_t at = from;
    while (to - at >= needleBytes) {
        // memchr only looks where a whole needle still fits: with 10 bytes left and needleBytes 4,
        // the first 7 places.
        const void* hit = std::memchr(data + at, first, size_t(to - at - needleBytes + 1));
        if (!hit) return -1;
        at = int32_t(static_cast<const uint8_t*>(hit) - data);
        if (std::memcmp(data + at + 1, needle + 1, size_t(needleBytes - 1)) == 0) return at;
        ++at;
    }
    return -1;
}

// The first unit equal to unit in [from, last], or -1.
int32_t findUnit16(const uint8_t* data, int32_t from, int32_t last, uint32_t unit) {
    int32_t at = from;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(short(unit));
    // A 16-byte load from at ends by last + 2, the end of the unit at last, so all eight units
    // compared lie in range.
    for (; last - at >= 14; at += 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
        // A matching unit sets both its mask bits, so the lowest set bit is the even byte offset
        // of the first match.
        if (found) return at + __builtin_ctz(unsigned(found));
    }
#endif
    for (; at <= last; at += 2) {
        if (readUnit16(data + at) == unit) return at;
    }
    return -1;
}

int32_t findUnits16(const uint8_t* data, int32_t from, int32_t to, const uint8_t* needle,
                    int32_t needleBytes) {
    const uint32_t first = readUnit16(needle);
    const int32_t last = to - needleBytes; // the last place a match can start
    for (int32_t at = from; at <= last; at += 2) {
        // After a failed compare the loop steps one unit past the hit and asks findUnit16 again.
        at = findUnit16(data, at, last, first);
        if (at < 0) return -1;
        if (std::memcmp(data + at + 2, needle + 2, size_t(needleBytes - 2)) == 0) return at;
    }
    return -1;
}

int32_t findUnits32(const uint8_t* data, int32_t from, int32_t to, const uint8_t* needle,
                    int32_t needleBytes) {
    const uint32_t first = readUnit32(needle);
    for (int32_t at = from; to - at >= needleBytes; at += 4) {
        if (readUnit32(data + at) == first &&
            std::memcmp(data + at + 4, needle + 4, size_t(needleBytes - 4)) == 0)
            return at;
    }
    return -1;
}

} // namespace

UnitText unitTextOf(const CString& string) {
    // The form is cached as form + 1 so that 0 means not classified yet; none is stored as 1 and
    // not classified again.
    uint8_t known = string.cachedUnitForm();
    if (known == 0) {
        known = uint8_t(uint8_t(classify(string)) + 1);
        string.cacheUnitForm(known);
    }
    UnitText text;
    text.form = Form(known - 1);
    if (text.form == Form::none) return text;
    text.data = string.data();
    text.byteLength = string.byteLength();
    text.length = string.length();
    // Marks are built only from MARKED_SIZE (32768) bytes on; shorter texts are counted from the
    // start.
    if (text.byteLength >= MARKED_SIZE) text.marks = marksOf(string, text.form);
    return text;
}

UnitText latin1Text(const char* text) {
    UnitText view;
    view.form = Form::latin1;
    view.data = reinterpret_cast<const uint8_t*>(text ? text : "");
    view.byteLength = int32_t(std::strlen(reinterpret_cast<const char*>(view.data)));
    view.length = view.byteLength;
    return view;
}

bool isCharStart(const UnitText& text, int32_t offset) {
    if (offset < 0 || offset > text.byteLength) return false;
    // The end of the text counts as a start, so the offset just past the last character is a valid
    // boundary.
    if (offset == text.byteLength) return true;
    switch (text.form) {
    case Form::utf8:
    case Form::strictUtf8: return !isContinuation(text.data[offset]);
    case Form::utf16:
        return offset % 2 == 0 && (readUnit16(text.data + offset) & 0xFC00) != 0xDC00;
    case Form::utf32: return offset % 4 == 0;
    default: return true;
    }
}

int32_t charsBetween(const UnitText& text, int32_t from, int32_t to) {
    // Ranges up to two blocks are counted directly; longer ones with marks cost at most two
    // partial-block counts.
    if (!text.marks || to - from <= 2 * MARK_BLOCK)
        return countStarts(text.form, text.data + from, to - from);
    return charsBefore(text, to) - charsBefore(text, from);
}

int32_t offsetAfterChars(const UnitText& text, int32_t from, int32_t count) {
    const int32_t size = unitSize(text.form);
    if (text.form == Form::latin1 || text.form == Form::utf32) {
        // The sum is taken in 64 bits so that a large count clamps to byteLength instead of
        // wrapping.
        const int64_t end = int64_t(from) + int64_t(count) * size;
        return end < text.byteLength ? int32_t(end) : text.byteLength;
    }
    // Whole mark blocks are passed over by their counts.
    if (text.marks) {
        // block moves on while the characters from `from` to its boundary are no more than count.
        // For from 100 with 50 characters before it, marks[1] 3000, marks[2] 6000 and count 5000,
        // the scan resumes at 4096 with count 2050.
        int32_t block = from / MARK_BLOCK + 1;
        const int32_t blocks = text.byteLength / MARK_BLOCK;
        const int32_t before = charsBefore(text, from);
        while (block <= blocks && text.marks[block] - before <= count) ++block;
        if (block - 1 > from / MARK_BLOCK) {
            count -= text.marks[block - 1] - before;
            from = (block - 1) * MARK_BLOCK;
        }
    }
    int32_t at = from;
    for (; at < text.byteLength; at += size) {
        const bool starts = size == 1 ? !isContinuation(text.data[at])
                                      : (readUnit16(text.data + at) & 0xFC00) != 0xDC00;
        // count-- == 0 holds at the (count + 1)-th start, where count characters end; count 0
        // gives the first start at or after from.
        if (starts && count-- == 0) return at;
    }
    return text.byteLength;
}

int32_t findUnits(Form form, const uint8_t* data, int32_t from, int32_t to, const uint8_t* needle,
                  int32_t needleBytes) {
    if (to - from < needleBytes) return -1;
    switch (form) {
    case Form::utf16: return findUnits16(data, from, to, needle, needleBytes);
    case Form::utf32: return findUnits32(data, from, to, needle, needleBytes);
    default: return findByteUnits(data, from, to, needle, needleBytes);
    }
}

bool UnitPattern::append(Form form, uint32_t c) {
    uint8_t units[4];
    int size = 0;
    switch (form) {
    case Form::latin1:
        // A character above 0xFF has no Latin-1 byte, so no Latin-1 text contains it.
        if (c > 0xFF) return false;
        units[size++] = uint8_t(c);
        break;
    case Form::utf8:
    case Form::strictUtf8: {
        // Strict UTF-8 texts never hold encoded surrogates, as validUTF8 refused them there.
        if (form == Form::strictUtf8 && c >= 0xD800 && c <= 0xDFFF) return false;
        const int needed = charEncoding::utf8EncodedSize(c);
        if (needed == 0) return false;
        size = charEncoding::encodeUTF8(c, needed, units, 4, 0);
        break;
    }
    case Form::utf16:
        // Above U+FFFF the pair is built from c - 0x10000: for U+1F600 that is 0xF600, giving D83D
        // and DE00.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c > 0xFFFF) {
            charEncoding::writeUnit16(units, 0xD800 | ((c - 0x10000) >> 10));
            charEncoding::writeUnit16(units + 2, 0xDC00 | (c & 0x3FF));
            size = 4;
        } else {
            charEncoding::writeUnit16(units, c);
            size = 2;
        }
        break;
    case Form::utf32:
        charEncoding::writeUnit32(units, c);
        size = 4;
        break;
    case Form::none: return false;
    }
    // m_length counts characters, m_bytes the bytes of their units.
    m_bytes.append(units, size);
    ++m_length;
    return true;
}

UnitPattern::Result UnitPattern::encode(Form form, const CStringCursor& pattern) {
    m_bytes.clear();
    m_length = 0;
    CStringCursor reader = pattern;
    bool possible = true;
    // append runs before possible is tested, so every character is still tried after one fails;
    // the result then stays impossible.
    uint32_t c = 0;
    while (reader.next(c)) possible = append(form, c) && possible;
    if (m_length == 0 && possible) return empty;
    return possible ? encoded : impossible;
}

UnitPattern::Result UnitPattern::encode(Form form, uint32_t c) {
    m_bytes.clear();
    m_length = 0;
    return append(form, c) ? encoded : impossible;
}

namespace {

// The keys of the basic plane, and the characters whose key differs from
// themselves ordered by key, which answer foldingSet.
struct FoldingTables {
    // keys holds 0 where the key lies above the basic plane; foldedKey then calls lowerCaseKey,
    // and treats c == 0 apart since its key is 0 too.
    uint16_t keys[0x10000];
    // Only characters whose key differs from themselves are listed; sorted, all entries of one key
    // are adjacent.
    std::vector<std::pair<uint32_t, uint32_t>> byKey; // (key, character)
    bool keysAboveStayAbove = true; // no character above the plane has a key in it

    FoldingTables() {
        for (uint32_t c = 0; c <= 0xFFFF; ++c) {
            const uint32_t key = lowerCaseKey(c);
            keys[c] = key <= 0xFFFF ? uint16_t(key) : 0;
            if (key != c) byKey.emplace_back(key, c);
        }
        std::sort(byKey.begin(), byKey.end());
        // One character above the plane with a basic-plane key turns keysAboveStayAbove off, and
        // foldingSet then answers -1 for every key.
        for (uint32_t c = 0x10000; c < uint32_t(getUnicodeTable().getCount()); ++c) {
            if (lowerCaseKey(c) <= 0xFFFF) keysAboveStayAbove = false;
        }
    }
};

const FoldingTables& foldingTables() {
    // The tables are built on the first call, once even when first calls race, and are never
    // freed.
    static const FoldingTables* const tables = new FoldingTables;
    return *tables;
}

} // namespace

const uint16_t* basicPlaneKeys() {
    return foldingTables().keys;
}

int foldingSet(uint32_t key, uint32_t (&chars)[4]) {
    const FoldingTables& tables = foldingTables();
    if (key > 0xFFFF || !tables.keysAboveStayAbove) return -1;
    int count = 0;
    // The key is in its own set when it is its own key; the others come from byKey. If 'A' has key
    // 'a', the set of 'a' is 'a' and 'A'.
    if (tables.keys[key] == key) chars[count++] = key;
    auto it = std::lower_bound(tables.byKey.begin(), tables.byKey.end(), std::make_pair(key, 0u));
    for (; it != tables.byKey.end() && it->first == key; ++it) {
        if (count == 4) return -1;
        chars[count++] = it->second;
    }
    return count;
}

int32_t findAnyUnit(Form form, const uint8_t* data, int32_t from, int32_t to,
                    const uint32_t* units, int count) {
    const int32_t size = unitSize(form);
    int32_t at = from;
#ifdef __SSE2__
    __m128i wanted[4];
    // Slots past count repeat units[0], so the four compares stay correct for 1 to 3 units.
    for (int k = 0; k < 4; ++k) {
        const uint32_t unit = units[k < count ? k : 0];
        wanted[k] = size == 2 ? _mm_set1_epi16(short(unit)) : _mm_set1_epi8(char(unit));
    }
    for (; to - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        __m128i hits;
        if (size == 2) {
            hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, wanted[0]),
                                             _mm_cmpeq_epi16(block, wanted[1])),
                                _mm_or_si128(_mm_cmpeq_epi16(block, wanted[2]),
                                             _mm_cmpeq_epi16(block, wanted[3])));
        } else {
            hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wanted[0]),
                                             _mm_cmpeq_epi8(block, wanted[1])),
                                _mm_or_si128(_mm_cmpeq_epi8(block, wanted[2]),
                                             _mm_cmpeq_epi8(block, wanted[3])));
        }
        // The lowest set bit is the byte offset of the first hit; a UTF-16 hit sets both bits of
        // its unit, so the offset is even.
        if (const int found = _mm_movemask_epi8(hits)) return at + __builtin_ctz(unsigned(found));
    }
#endif
    for (; to - at >= size; at += size) {
        const uint32_t unit = size == 2 ? readUnit16(data + at) : data[at];
        for (int k = 0; k < count; ++k) {
            if (units[k] == unit) return at;
        }
    }
    return -1;
}

} // namespace peru::units
