#pragma once
// Code units of canonical texts, for the fast paths of the string operations.
//
// A text is canonical when its encoding reads every byte of it as part of one
// character in that character's only form: no undecodable units to skip, no
// over-long UTF-8, no lone surrogates in UTF-16, only whole units in UTF-32.
// Latin-1 text always is; a code-page string is when it is well-formed UTF-8,
// which is how the code page decodes here. In a canonical text characters map
// one to one onto runs of code units, and UTF-8 and UTF-16 are
// self-synchronising: equal code units starting where a character starts are
// equal characters. So the fast paths search, compare and replace code units
// and count characters only where a result needs an index; texts that are not
// canonical keep going through the decoding cursors.
//
// What a string is found to be is kept in the string object (its bytes never
// change), together with the character counts of every MARK_BLOCK bytes of a
// large text, so that the index of a match far into it costs a short count.

#include <cstdint>
#include <vector>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textMatching.h"

namespace peru::units {

enum class Form : uint8_t {
    none,       // not canonical, or nothing known: no fast path
    latin1,     // one byte, one character
    utf8,       // UTF-8, surrogate code points included
    strictUtf8, // the code page: UTF-8 without surrogate code points
    utf16,
    utf32,
};

constexpr int32_t MARK_BLOCK = 4096;
// Texts from this many bytes on keep marks.
constexpr int32_t MARKED_SIZE = 8 * MARK_BLOCK;

// A canonical text, or form none.
struct UnitText {
    Form form = Form::none;
    const uint8_t* data = nullptr;
    int32_t byteLength = 0;
    int32_t length = 0;
    // marks[k]: characters that start before byte k * MARK_BLOCK; or null.
    const int32_t* marks = nullptr;

    explicit operator bool() const { return form != Form::none; }
};

// The view of string, classified on first need and kept in the string.
UnitText unitTextOf(const CString& string);
// A zero-terminated Latin-1 text (null reads as empty).
UnitText latin1Text(const char* text);

inline int32_t unitSize(Form form) {
    return form == Form::utf16 ? 2 : form == Form::utf32 ? 4 : 1;
}

// Whether both forms store characters in the same code units, so that equal
// units are equal characters and their order is the characters' order.
inline bool sameUnits(Form a, Form b) {
    const auto kind = [](Form f) { return f == Form::strictUtf8 ? Form::utf8 : f; };
    return kind(a) == kind(b);
}

// Whether a character of text starts at the byte offset.
bool isCharStart(const UnitText& text, int32_t offset);
// The characters that start in [from, to); both are offsets of the text.
int32_t charsBetween(const UnitText& text, int32_t from, int32_t to);
// The offset behind count characters from the offset `from`, or byteLength
// when fewer follow.
int32_t offsetAfterChars(const UnitText& text, int32_t from, int32_t count);

// The first place in [from, to) of data where the units of needle (whole
// units of form, needleBytes > 0) occur, or -1; places are unit-aligned
// relative to data.
int32_t findUnits(Form form, const uint8_t* data, int32_t from, int32_t to, const uint8_t* needle,
                  int32_t needleBytes);

// A short array kept inline, so that the short patterns of a loop of
// searches allocate nothing; longer ones go to the heap.
template <class T>
class SmallArray {
public:
    void clear() { m_heap.clear(), m_size = 0; }
    void append(const T* values, int32_t count) {
        if (m_heap.empty() && m_size + count <= INLINE) {
            for (int32_t i = 0; i < count; ++i) m_inline[m_size + i] = values[i];
        } else {
            if (m_heap.empty()) m_heap.assign(m_inline, m_inline + m_size);
            m_heap.insert(m_heap.end(), values, values + count);
        }
        m_size += count;
    }
    const T* data() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    int32_t size() const { return m_size; }

private:
    static constexpr int32_t INLINE = 64;
    T m_inline[INLINE];
    std::vector<T> m_heap;
    int32_t m_size = 0;
};

// The characters of a pattern encoded in the units of one form.
class UnitPattern {
public:
    enum Result { empty, encoded, impossible };

    // Reads a copy of pattern from where it stands to its end. impossible:
    // some character can never occur in a canonical text of form, so the
    // pattern matches nowhere.
    Result encode(Form form, const CStringCursor& pattern);
    // The single character c.
    Result encode(Form form, uint32_t c);

    const uint8_t* bytes() const { return m_bytes.data(); }
    int32_t byteLength() const { return m_bytes.size(); }
    int32_t length() const { return m_length; }

private:
    bool append(Form form, uint32_t c);

    SmallArray<uint8_t> m_bytes;
    int32_t m_length = 0;
};

// The keys (lowerCaseKey) of the basic plane, built once: 0 where the key
// must be looked up.
const uint16_t* basicPlaneKeys();

// The basic-plane characters whose key is key, at most four of them, into
// chars; -1 when there are more, or when key might also be the key of a
// character above the basic plane.
int foldingSet(uint32_t key, uint32_t (&chars)[4]);

// The first place in [from, to) of data holding one of the count code units
// (count 1 to 4), unit-aligned for form (latin1, UTF-8 or UTF-16), or -1.
int32_t findAnyUnit(Form form, const uint8_t* data, int32_t from, int32_t to,
                    const uint32_t* units, int count);

// The key of c when case is ignored (lowerCaseKey), with keys from
// basicPlaneKeys.
inline uint32_t foldedKey(const uint16_t* keys, uint32_t c) {
    if (c <= 0xFFFF) {
        const uint32_t key = keys[c];
        if (key != 0 || c == 0) return key;
    }
    return lowerCaseKey(c);
}

} // namespace peru::units
