#pragma once
// The decoding cursor through which string operations read characters,
// forwards or backwards, a block of 16 at a time. A plain record on the stack
// of one operation: it takes no references, the caller keeps text and
// encoding alive.

#include <cstdint>

#include "peru/ICharEncoding.h"
#include "peru/StringPos.h"

namespace peru {

class String;
class IString;

class CStringCursor {
public:
    static constexpr int BLOCK_SIZE = 16;

    CStringCursor() = default;

    // start END (or any start with charIndex -1) reads from the end.
    void init(const unsigned char* text, int32_t textByteLength, const ICharEncoding* encoding,
              StringPos start, int32_t totalLength, bool forward);
    void initString(const IString& string, StringPos start = StringPos::BEGIN, bool forward = true);
    void initString(const String& string, StringPos start = StringPos::BEGIN, bool forward = true);
    // Counted texts; a count of -1 means the text ends at its first 0 element.
    void initLatin1(const char* text, int32_t count, bool forward = true);
    void initUTF16(const char16_t* text, int32_t count, StringPos start = StringPos::BEGIN,
                   bool forward = true);
    void initUTF32(const uint32_t* text, int32_t count, bool forward = true);

    // Moves to the next character in the reading direction; false at the end.
    bool next(uint32_t& c);
    // The place of the character the last next() yielded.
    StringPos position() const;
    // The following next() yields the character at p (END: the end of the text).
    void seek(StringPos p);

    int32_t getTotalLength();

private:
    void restartAt(StringPos p);
    bool refill();

    const unsigned char* m_text = nullptr;
    int32_t m_textByteLength = 0;
    const ICharEncoding* m_textEncoding = nullptr;
    StringPos m_start;
    int32_t m_totalLength = -1;
    int32_t m_remaining = -1;
    bool m_forward = true;
    int32_t m_current = -1;
    int32_t m_blockCount = 0;
    uint32_t m_codes[BLOCK_SIZE] = {};
    int32_t m_offsets[BLOCK_SIZE + 1] = {};
    int32_t m_blockEndChar = 0;
    int32_t m_blockEndByte = 0;
    bool m_ended = false;
};

} // namespace peru
