// Searching, comparing and finding every match over the code units of
// canonical texts. Same-unit texts are searched with memchr and compared with
// memcmp or a block-wise scan; texts of two forms, and matching that ignores
// case, decode both sides inline, without a virtual call per character.

#include "textFastPaths.h"

#include <algorithm>
#include <cstring>

#include "peru/ICharEncoding.h"
#include "peru/charEncodingShared.h"
#include "textMatching.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace peru {

namespace {

using charEncoding::readUnit16;
using charEncoding::readUnit32;
using units::Form;
using units::UnitText;

// Inline decoders of canonical text: each reads the character at i and moves
// i behind it.
struct Latin1Decoder {
    // A Latin-1 byte is its own code point.
    static uint32_t next(const uint8_t* d, int32_t& i) { return d[i++]; }
};

// Decodes by the lead byte alone, without checking continuation bytes. Example: C3 A9 gives ((0xC3
// & 0x1F) << 6) | (0xA9 & 0x3F) = 0xE9.
struct UTF8Decoder {
    static uint32_t next(const uint8_t* d, int32_t& i) {
        const uint32_t lead = d[i];
        if (lead < 0x80) {
            ++i;
            return lead;
        }
        if (lead < 0xE0) {
            const uint32_t c = ((lead & 0x1F) << 6) | (d[i + 1] & 0x3F);
            i += 2;
            return c;
        }
        if (lead < 0xF0) {
            // Example: E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
            const uint32_t c = ((lead & 0x0F) << 12) | ((d[i + 1] & 0x3F) << 6) | (d[i + 2] & 0x3F);
            i += 3;
            return c;
        }
        const uint32_t c = ((lead & 0x07) << 18) | ((d[i + 1] & 0x3F) << 12) |
                           ((d[i + 2] & 0x3F) << 6) | (d[i + 3] & 0x3F);
        i += 4;
        return c;
    }
};

struct UTF16Decoder {
    static uint32_t next(const uint8_t* d, int32_t& i) {
        const uint32_t unit = readUnit16(d + i);
        // Only a high surrogate (D800–DBFF) is joined with the unit after it; any other unit is a
        // whole character. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if ((unit & 0xFC00) != 0xD800) {
            i += 2;
            return unit;
        }
        const uint32_t low = readUnit16(d + i + 2);
        i += 4;
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
};

struct UTF32Decoder {
    static uint32_t next(const uint8_t* d, int32_t& i) {
        const uint32_t c = readUnit32(d + i);
        i += 4;
        return c;
    }
};

// Calls f with the decoder of form (a canonical form).
template <class F>
decltype(auto) withDecoder(Form form, F&& f) {
    // Every form not listed, strict UTF-8 included, is read with the UTF-8 decoder.
    switch (form) {
    case Form::latin1: return f(Latin1Decoder{});
    case Form::utf16: return f(UTF16Decoder{});
    case Form::utf32: return f(UTF32Decoder{});
    default: return f(UTF8Decoder{});
    }
}

struct ExactKey {
    uint32_t of(uint32_t c) const { return c; }
};

// FoldedKey maps each character through the basic-plane fold table, so comparisons ignore case.
// ExactKey compares code points unchanged.
struct FoldedKey {
    const uint16_t* keys = units::basicPlaneKeys();
    uint32_t of(uint32_t c) const { return units::foldedKey(keys, c); }
};

// The first character at or after `at` whose key is first, or -1.
template <class Decoder>
int32_t nextCandidate(const uint8_t* d, int32_t at, int32_t n, const uint16_t* folded,
                      uint32_t first) {
    // here keeps the character's start, so the returned offset is where the matching character
    // begins, not the point after it.
    while (at < n) {
        const int32_t here = at;
        if (units::foldedKey(folded, Decoder::next(d, at)) == first) return here;
    }
    return -1;
}

// Finds the candidates for a first key by the code units its characters
// begin with, where few characters have that key.
class CandidateUnits {
public:
    // Gathers the distinct first code units of the characters that fold to key, in the text's
    // form. For UTF-32 the set is not looked up (count -1), so the object is unusable and findKeys
    // decodes every character instead.
    CandidateUnits(Form form, uint32_t key) : m_form(form) {
        uint32_t chars[4];
        const int count = form == Form::utf32 ? -1 : units::foldingSet(key, chars);
        for (int k = 0; k < count; ++k) {
            uint32_t unit = chars[k];
            // Neither can be a character there: no candidate.
            if (form == Form::latin1 && unit > 0xFF) continue;
            if (form == Form::utf16 && unit >= 0xD800 && unit <= 0xDFFF) continue;
            // For UTF-8 only the lead byte of each encoding is kept. Several characters can share
            // it, so each hit must still be decoded and checked.
            if (form == Form::utf8 || form == Form::strictUtf8) {
                uint8_t bytes[4] = {};
                charEncoding::encodeUTF8(unit, charEncoding::utf8EncodedSize(unit), bytes, 4, 0);
                unit = bytes[0];
            }
            if (std::find(m_units, m_units + m_count, unit) == m_units + m_count)
                m_units[m_count++] = unit;
        }
        // Usable whenever the set had characters, even if none fit the form. In that case m_count
        // is 0 and next reports no candidate at once.
        m_usable = count > 0;
    }

    bool usable() const { return m_usable; }
    // A candidate at or after `at`, or -1; candidates are character starts.
    int32_t next(const uint8_t* d, int32_t at, int32_t n) const {
        if (m_count == 0) return -1;
        return units::findAnyUnit(m_form, d, at, n, m_units, m_count);
    }

private:
    Form m_form;
    uint32_t m_units[4] = {};
    int m_count = 0;
    bool m_usable = false;
};

// The first place from start (a character start) where the keys follow each
// other, or NOT_FOUND.
template <class Decoder>
StringPos findKeys(const UnitText& text, StringPos start, const uint32_t* keys, int32_t count,
                   StringPos* matchEnd) {
    const uint8_t* d = text.data;
    const int32_t n = text.byteLength;
    const uint16_t* folded = units::basicPlaneKeys();
    // Built once per search. When it is unusable, nextCandidate decodes and keys every character
    // instead.
    const CandidateUnits candidates(text.form, keys[0]);
    for (int32_t at = start.byteOffset;;) {
        const int32_t here = candidates.usable() ? candidates.next(d, at, n)
                                                 : nextCandidate<Decoder>(d, at, n, folded, keys[0]);
        if (here < 0) return StringPos::NOT_FOUND;
        at = here;
        // The candidate is decoded and keyed again, because a shared lead unit can begin a
        // character with another key. at is now past that character, so a miss resumes at the next
        // one.
        if (units::foldedKey(folded, Decoder::next(d, at)) != keys[0]) continue;
        int32_t probe = at;
        int32_t k = 1;
        // probe walks the following characters and stops at the first mismatch or at the text end.
        // k < count then means no match here.
        while (k < count && probe < n && units::foldedKey(folded, Decoder::next(d, probe)) == keys[k])
            ++k;
        if (k < count) continue;
        // Characters are counted only once a match is found: from start's byte offset to the
        // match, added to start's character index.
        const int32_t index = start.charIndex + units::charsBetween(text, start.byteOffset, here);
        // Each key is one character, so the match ends count characters after index, at the byte
        // where probe stopped.
        if (matchEnd) *matchEnd = StringPos(index + count, probe);
        return StringPos(index, here);
    }
}

StringPos findFolded(const UnitText& text, StringPos start, const CStringCursor& pattern,
                     StringPos* matchEnd, bool& empty) {
    units::SmallArray<uint32_t> keys;
    CStringCursor reader = pattern;
    uint32_t c = 0;
    // Each pattern character is reduced to its lower-case key before searching.
    while (reader.next(c)) {
        const uint32_t key = lowerCaseKey(c);
        keys.append(&key, 1);
    }
    // An empty pattern is reported through empty, and fastFindText then declines the search.
    empty = keys.size() == 0;
    if (empty) return StringPos::NOT_FOUND;
    return withDecoder(text.form, [&](auto decoder) {
        return findKeys<decltype(decoder)>(text, start, keys.data(), keys.size(), matchEnd);
    });
}

StringPos findEncoded(const UnitText& text, StringPos start, const units::UnitPattern& pattern,
                      StringPos* matchEnd) {
    // A case-sensitive search is a plain search for the pattern's encoded units, starting at
    // start's byte offset.
    const int32_t at = units::findUnits(text.form, text.data, start.byteOffset, text.byteLength,
                                        pattern.bytes(), pattern.byteLength());
    if (at < 0) return StringPos::NOT_FOUND;
    const int32_t index = start.charIndex + units::charsBetween(text, start.byteOffset, at);
    if (matchEnd) *matchEnd = StringPos(index + pattern.length(), at + pattern.byteLength());
    return StringPos(index, at);
}

// The canonical view of string when start lies in it where a character
// begins; start becomes the checked start.
UnitText startableText(const CString& string, StringPos& start) {
    UnitText text = units::unitTextOf(string);
    start = checkedStart(string, start);
    // Gives an empty view (the fast path declines) when the string has no canonical view, start is
    // at the end, or start falls inside a character.
    if (!text || start.isEnd() || !units::isCharStart(text, start.byteOffset)) return UnitText();
    return text;
}

// The first byte where a and b differ within n bytes, or n.
int32_t firstDifference(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t i = 0;
#ifdef __SSE2__
    // SSE2 compares 16 bytes at once; equal has one bit set per matching byte. Example: bytes 0–2
    // match and byte 3 differs, so bit 3 of equal is clear and ctz(~equal) is 3.
    for (; n - i >= 16; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (equal != 0xFFFF) return i + __builtin_ctz(~equal);
    }
#endif
    // Remaining bytes, or all of them without SSE2, are compared one at a time.
    for (; i < n; ++i) {
        if (a[i] != b[i]) return i;
    }
    return n;
}

// UTF-16 units reordered so that their order is that of the code points they
// belong to: surrogates after the rest of the basic plane.
uint32_t codePointOrder(uint32_t unit) {
    // Example: 0xFFFF becomes 0xF7FF and 0xD800 becomes 0xF800. So U+FFFF sorts below any
    // surrogate pair, just as it precedes U+10000.
    if (unit < 0xD800) return unit;
    return unit >= 0xE000 ? unit - 0x800 : unit + 0x2000;
}

// The order of the ends when one side is a prefix of the other.
int orderOfEnds(bool ownEnded, bool textEnded, bool prefix) {
    // With prefix, text running out first counts as equal even if own goes on. Otherwise the side
    // with characters left is the greater: own longer gives 1, text longer gives -1.
    if (textEnded) return prefix || ownEnded ? 0 : 1;
    return ownEnded ? -1 : 0;
}

int compareSameUnits(Form form, const uint8_t* a, int32_t aBytes, const uint8_t* b,
                     int32_t bBytes, bool prefix) {
    const int32_t common = aBytes < bBytes ? aBytes : bBytes;
    if (form == Form::utf16 || form == Form::utf32) {
        const int32_t size = units::unitSize(form);
        // The differing byte is rounded down to the start of its unit, so whole units are
        // compared. With UTF-16, a difference at byte 7 compares the units at byte 6.
        const int32_t at = firstDifference(a, b, common) / size * size;
        if (at < common) {
            // UTF-32 units are code points already; UTF-16 units are reordered first.
            const uint32_t x = size == 2 ? codePointOrder(readUnit16(a + at)) : readUnit32(a + at);
            const uint32_t y = size == 2 ? codePointOrder(readUnit16(b + at)) : readUnit32(b + at);
            return x < y ? -1 : 1;
        }
    } else if (const int order = std::memcmp(a, b, size_t(common))) {
        return order < 0 ? -1 : 1; // UTF-8 bytes order as their code points do
    }
    // No difference within the common length, so the ends decide.
    return orderOfEnds(aBytes == common, bBytes == common, prefix);
}

// The number of leading UTF-8 bytes of a that are ASCII and equal the UTF-16
// units of b, in blocks of eight; at most n.
int32_t equalAsciiRun(const uint8_t* a, const uint8_t* b, int32_t n) {
    int32_t i = 0;
#ifdef __SSE2__
    // Eight UTF-8 bytes are widened to 16 bits and compared with eight UTF-16 units. A byte with
    // its high bit set stops the run, so only ASCII is counted.
    for (; n - i >= 8; i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
        const __m128i widened = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        const __m128i wide = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * i));
        if (_mm_movemask_epi8(bytes) != 0 ||
            _mm_movemask_epi8(_mm_cmpeq_epi16(widened, wide)) != 0xFFFF)
            break;
    }
#else
    (void)a;
    (void)b;
    (void)n;
#endif
    // Without SSE2 the run is always 0 and the caller decodes character by character.
    return i;
}

template <class Key, class DecoderA, class DecoderB>
int compareDecoded(const Key& key, const uint8_t* a, int32_t aEnd, const uint8_t* b, int32_t bEnd, bool prefix) {
    // Only exact comparison of UTF-8 against UTF-16 skips ASCII runs in blocks; every other
    // pairing decodes each character.
    constexpr bool asciiBlocks = std::is_same_v<Key, ExactKey> &&
                                 std::is_same_v<DecoderA, UTF8Decoder> &&
                                 std::is_same_v<DecoderB, UTF16Decoder>;
    int32_t i = 0;
    int32_t j = 0;
    for (;;) {
        if constexpr (asciiBlocks) {
            if (i < aEnd && a[i] < 0x80) {
                // The run is capped by the bytes left in a and the units left in b. Since each
                // ASCII byte matched one two-byte unit, i and j stay in step.
                const int32_t run = equalAsciiRun(a + i, b + j, std::min(aEnd - i, (bEnd - j) / 2));
                i += run;
                j += 2 * run;
            }
        }
        // The ends are checked before decoding, so neither decoder reads past its end.
        if (j >= bEnd || i >= aEnd) return orderOfEnds(i >= aEnd, j >= bEnd, prefix);
        const uint32_t x = key.of(DecoderA::next(a, i));
        const uint32_t y = key.of(DecoderB::next(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
}

template <class Key>
int compareForms(Form aForm, const uint8_t* a, int32_t aEnd, Form bForm, const uint8_t* b,
                 int32_t bEnd, bool prefix) {
    const Key key;
    // The nested dispatch builds one compareDecoded per pair of forms, so the loop has no virtual
    // call or form switch per character.
    return withDecoder(aForm, [&](auto decoderA) {
        return withDecoder(bForm, [&](auto decoderB) {
            return compareDecoded<Key, decltype(decoderA), decltype(decoderB)>(key, a, aEnd, b,
                                                                              bEnd, prefix);
        });
    });
}

// Whether the target stores c, and in how many bytes.
int targetSize(int32_t targetId, uint32_t c) {
    // 0 means the character is dropped. This covers anything beyond U+10FFFF, and surrogate code
    // points for the UTF-16 and code-page targets. Other targets take the UTF-8 size as is.
    if (c > 0x10FFFF) return 0;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    switch (targetId) {
    case ENCODING_UTF16: return surrogate ? 0 : c > 0xFFFF ? 4 : 2;
    // Code-page output is sized, and written below, as UTF-8 bytes.
    case ENCODING_CODE_PAGE:
        if (surrogate) return 0;
        return charEncoding::utf8EncodedSize(c);
    default: return charEncoding::utf8EncodedSize(c);
    }
}

template <class Decoder>
void transcodeWith(const UnitText& text, int32_t targetId, unsigned char* buffer) {
    int32_t out = 0;
    for (int32_t at = 0; at < text.byteLength;) {
        const uint32_t c = Decoder::next(text.data, at);
        const int size = targetSize(targetId, c);
        // A dropped character writes nothing and does not advance out.
        if (size == 0) continue;
        if (targetId != ENCODING_UTF16) {
            charEncoding::encodeUTF8(c, size, buffer, out + size, out);
        } else if (size == 2) {
            charEncoding::writeUnit16(buffer + out, c);
        } else {
            // Example: U+1F600 is written as D83D then DE00.
            charEncoding::writeUnit16(buffer + out, 0xD800 | ((c - 0x10000) >> 10));
            charEncoding::writeUnit16(buffer + out + 2, 0xDC00 | (c & 0x3FF));
        }
        out += size;
    }
}

} // namespace

// Appends text's characters to out as UTF-16, skipping values beyond U+10FFFF and surrogate code
// points. Returns false, with out untouched, when text is not a CString with a canonical view.
bool appendUTF16(const String& text, std::u16string& out) {
    const auto* string = dynamic_cast<const CString*>(text.get());
    const UnitText view = string ? units::unitTextOf(*string) : UnitText();
    if (!view) return false;
    withDecoder(view.form, [&](auto decoder) {
        for (int32_t at = 0; at < view.byteLength;) {
            const uint32_t c = decltype(decoder)::next(view.data, at);
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
            if (c > 0xFFFF) {
                out.push_back(char16_t(0xD800 | ((c - 0x10000) >> 10)));
                out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
            } else {
                out.push_back(char16_t(c));
            }
        }
    });
    return true;
}

// Works in two passes. The first sums the target bytes and counts the characters kept. The second
// writes them into a buffer allocated here with new[], which is handed back through buffer with
// room for a terminator of one byte, or two for UTF-16.
bool transcode(const CString& source, int32_t targetId, unsigned char*& buffer,
               int32_t& byteLength, int32_t& length) {
    if (targetId != ENCODING_UTF8 && targetId != ENCODING_CODE_PAGE && targetId != ENCODING_UTF16)
        return false;
    const UnitText text = units::unitTextOf(source);
    if (!text) return false;
    int64_t bytes = 0;
    int32_t count = 0;
    withDecoder(text.form, [&](auto decoder) {
        for (int32_t at = 0; at < text.byteLength;) {
            const int size = targetSize(targetId, decltype(decoder)::next(text.data, at));
            bytes += size;
            count += size > 0;
        }
    });
    // bytes is 64-bit, so the sum cannot overflow before this check. Leaving room for a terminator
    // of up to 2 bytes keeps the allocation within int32.
    if (bytes > INT32_MAX - 2) return false;
    const int32_t terminator = targetId == ENCODING_UTF16 ? 2 : 1;
    // The trailing () zero-fills the buffer, so the terminator is already 0 once exactly bytes
    // bytes have been written.
    buffer = new unsigned char[size_t(bytes) + size_t(terminator)]();
    withDecoder(text.form, [&](auto decoder) {
        transcodeWith<decltype(decoder)>(text, targetId, buffer);
    });
    byteLength = int32_t(bytes);
    length = count;
    return true;
}

// UTF-16 arguments get no unit view, so fastCompare declines for them.
UnitText argumentText(const char16_t*) {
    return UnitText();
}

UnitText argumentText(const char* text) {
    return units::latin1Text(text);
}

UnitText argumentText(const String& text) {
    const auto* string = dynamic_cast<const CString*>(text.get());
    return string ? units::unitTextOf(*string) : UnitText();
}

bool fastFindText(const CString& string, StringPos start, const CStringCursor& pattern,
                  bool caseSensitive, StringPos* matchEnd, StringPos& found) {
    const UnitText text = startableText(string, start);
    // Returning false means the fast path declined and found is left unset.
    if (!text) return false;
    if (!caseSensitive) {
        bool empty = false;
        found = findFolded(text, start, pattern, matchEnd, empty);
        // A pattern with no characters is declined even though found was set.
        return !empty;
    }
    units::UnitPattern units;
    switch (units.encode(text.form, pattern)) {
    case units::UnitPattern::empty: return false;
    // A pattern the text's form cannot hold cannot occur, so the answer is NOT_FOUND without
    // scanning.
    case units::UnitPattern::impossible: found = StringPos::NOT_FOUND; return true;
    case units::UnitPattern::encoded: break;
    }
    found = findEncoded(text, start, units, matchEnd);
    return true;
}

bool fastFindChar(const CString& string, StringPos start, uint32_t c, bool caseSensitive,
                  StringPos* matchEnd, StringPos& found) {
    const UnitText text = startableText(string, start);
    if (!text) return false;
    if (!caseSensitive) {
        const uint32_t key = lowerCaseKey(c);
        found = withDecoder(text.form, [&](auto decoder) {
            return findKeys<decltype(decoder)>(text, start, &key, 1, matchEnd);
        });
        return true;
    }
    units::UnitPattern units;
    // A character the form cannot encode is reported as not found.
    found = units.encode(text.form, c) == units::UnitPattern::encoded
                ? findEncoded(text, start, units, matchEnd)
                : StringPos::NOT_FOUND;
    return true;
}

bool fastCompare(const CString& string, StringPos start, const UnitText& text, int count,
                 bool prefix, bool caseSensitive, int& result) {
    const UnitText own = units::unitTextOf(string);
    if (!own || !text) return false;
    start = checkedStart(string, start);
    // A start at the end compares from the text's byte length, so the own side is empty.
    const int32_t from = start.isEnd() ? own.byteLength : start.byteOffset;
    if (!units::isCharStart(own, from)) return false;
    // A count of 0, or any count below -1, compares nothing and gives equal. -1 compares the whole
    // texts.
    if (count == 0 || count < -1) {
        result = 0;
        return true;
    }
    int32_t ownEnd = own.byteLength;
    int32_t textEnd = text.byteLength;
    // A positive count limits both sides to that many characters from their starts.
    if (count > 0) {
        ownEnd = units::offsetAfterChars(own, from, count);
        textEnd = units::offsetAfterChars(text, 0, count);
    }
    const uint8_t* a = own.data + from;
    const int32_t aBytes = ownEnd - from;
    // Same unit layouts compare raw units. Different forms, or a comparison that ignores case,
    // decode both sides.
    if (caseSensitive && units::sameUnits(own.form, text.form)) {
        result = compareSameUnits(own.form, a, aBytes, text.data, textEnd, prefix);
    } else if (caseSensitive) {
        result = compareForms<ExactKey>(own.form, a, aBytes, text.form, text.data, textEnd, prefix);
    } else {
        result = compareForms<FoldedKey>(own.form, a, aBytes, text.form, text.data, textEnd, prefix);
    }
    return true;
}

bool fastFindAll(const CString& string, const CStringCursor& pattern, UnitMatches& matches) {
    const UnitText text = units::unitTextOf(string);
    if (!text) return false;
    units::UnitPattern units;
    const units::UnitPattern::Result encoded = units.encode(text.form, pattern);
    if (encoded == units::UnitPattern::empty) return false;
    // The offsets are cleared only once the pattern is known to be searchable. An impossible
    // pattern returns true with no offsets.
    matches.offsets.clear();
    matches.patternBytes = units.byteLength();
    matches.patternLength = units.length();
    if (encoded == units::UnitPattern::impossible) return true;
    // Each search resumes after the previous match, so matches never overlap. In Latin-1 "aaaa",
    // "aa" is found at offsets 0 and 2.
    for (int32_t at = 0;; at += units.byteLength()) {
        at = units::findUnits(text.form, text.data, at, text.byteLength, units.bytes(),
                              units.byteLength());
        if (at < 0) return true;
        matches.offsets.push_back(at);
    }
}

} // namespace peru
