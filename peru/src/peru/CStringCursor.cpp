/*
 * Reads a text one code point at a time, forward or backward, through its ICharEncoding, decoding
 * up to BLOCK_SIZE code points at a time into m_codes while m_offsets keeps the byte offset of
 * each slot. The init variants record the text, its byte length, its encoding and its character
 * count, which may be -1 for unknown, and then place the cursor with restartAt or seek. next()
 * hands out the block and calls refill when the block runs out. position() and seek() convert
 * between a slot in the current block and a StringPos. getTotalLength counts the characters lazily
 * and caches the count.
 */
#include "peru/CStringCursor.h"

#include <cstring>

#include "peru/CLatin1CharEncoding.h"
#include "peru/CUTF16CharEncoding.h"
#include "peru/CUTF32CharEncoding.h"
#include "peru/String.h"

namespace peru {

void CStringCursor::init(const unsigned char* text, int32_t textByteLength,
                         const ICharEncoding* encoding, StringPos start, int32_t totalLength,
                         bool forward) {
    m_text = text;
    m_textByteLength = textByteLength;
    m_textEncoding = encoding;
    m_start = start;
    m_totalLength = totalLength;
    m_forward = forward;
    // A char index of -1 marks the end. seek turns it into the total length and the byte length
    // before restarting there.
    if (start.charIndex == -1) {
        seek(StringPos::END);
    } else {
        restartAt(start);
    }
}

void CStringCursor::initString(const IString& string, StringPos start, bool forward) {
    const P<ICharEncoding> encoding = string.getEncoding();
    // The string holds its encoding, so the bare pointer stays valid while it lives.
    init(static_cast<const unsigned char*>(string.getData()), string.getByteLength(),
         encoding.get(), start, string.getLength(), forward);
}

void CStringCursor::initString(const String& string, StringPos start, bool forward) {
    initString(*string, start, forward);
}

void CStringCursor::initLatin1(const char* text, int32_t count, bool forward) {
    // A negative count means the text ends at its first zero byte. A null text is empty.
    if (count < 0) count = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    init(reinterpret_cast<const unsigned char*>(text), count, getLatin1CharEncoding().get(),
         forward ? StringPos::BEGIN : StringPos::END, count, forward);
}

void CStringCursor::initUTF16(const char16_t* text, int32_t count, StringPos start, bool forward) {
    if (count < 0) {
        count = 0;
        if (text) {
            while (text[count] != 0) ++count;
        }
    }
    // A backward cursor placed at BEGIN would have nothing before it to yield, so it starts at the
    // end instead.
    if (!forward && start == StringPos::BEGIN) start = StringPos::END;
    init(reinterpret_cast<const unsigned char*>(text), count * 2, getUTF16CharEncoding().get(),
         start, -1, forward);
}

void CStringCursor::initUTF32(const uint32_t* text, int32_t count, bool forward) {
    if (count < 0) {
        count = 0;
        if (text) {
            while (text[count] != 0) ++count;
        }
    }
    init(reinterpret_cast<const unsigned char*>(text), count * 4, getUTF32CharEncoding().get(),
         forward ? StringPos::BEGIN : StringPos::END, count, forward);
}

int32_t CStringCursor::getTotalLength() {
    if (m_totalLength == -1) {
        m_totalLength = m_textEncoding->countChars(m_text, m_textByteLength, 0);
    }
    return m_totalLength;
}

void CStringCursor::restartAt(StringPos p) {
    m_blockEndChar = p.charIndex;
    m_blockEndByte = p.byteOffset;
    m_current = -1;
    m_blockCount = 0;
    m_offsets[0] = p.byteOffset;
    m_ended = false;
    if (m_forward) {
        // A remaining count of -1 stays unknown, and refill then asks for whole blocks until the
        // encoding yields nothing. Backward, exactly p.charIndex characters lie before p.
        m_remaining = m_totalLength == -1 ? -1 : m_totalLength - p.charIndex;
    } else {
        m_remaining = p.charIndex;
    }
}

bool CStringCursor::refill() {
    // A remaining count below -1 appears only when a restart lies beyond the known length. Nothing
    // is decoded then.
    if (m_ended || m_remaining == 0 || m_remaining < -1) return false;
    m_current = 0;
    m_blockCount = 0;
    int wanted = BLOCK_SIZE;
    // With 3 characters remaining and a larger BLOCK_SIZE, only 3 are asked for, so a block never
    // runs past the known length.
    if (m_remaining > 0 && m_remaining < BLOCK_SIZE) wanted = m_remaining;
    int decoded = 0;
    int reached;
    if (m_forward) {
        reached = m_textEncoding->decodeChars(m_codes, wanted, decoded, m_text, m_textByteLength,
                                              m_blockEndByte, m_offsets);
        m_blockEndChar += decoded;
    } else {
        reached = m_textEncoding->decodeCharsBackward(m_codes, wanted, decoded, m_text,
                                                      m_textByteLength, m_blockEndByte, m_offsets);
        m_blockEndChar -= decoded;
    }
    m_blockCount = decoded;
    m_blockEndByte = reached;
    // The offset list has one entry more than the block, so position() at slot blockCount still
    // gives the byte offset behind the last decoded character.
    m_offsets[decoded] = reached;
    if (m_remaining != -1) m_remaining -= decoded;
    if (decoded == 0) {
        m_ended = true;
        return false;
    }
    return true;
}

bool CStringCursor::next(uint32_t& c) {
    ++m_current;
    if (m_current >= m_blockCount && !refill()) {
        m_current = m_blockCount;  // stays at the end however often it is asked
        return false;
    }
    c = m_codes[m_current];
    return true;
}

// Before the first next() this is the place of the character it will yield.
StringPos CStringCursor::position() const {
    const int32_t slot = m_current < 0 ? 0 : m_current;
    // Forward, m_blockEndChar is the index behind the block: a block of 4 ending at 10 puts slot 1
    // at 7. Backward, it is the lowest index decoded: starting at 10 and decoding 4 gives 6, with
    // slot 0 at 9 and slot 3 at 6.
    const int32_t index = m_forward ? m_blockEndChar + (slot - m_blockCount)
                                    : m_blockEndChar + (m_blockCount - slot - 1);
    return StringPos(index, m_offsets[slot]);
}

void CStringCursor::seek(StringPos p) {
    if (p.charIndex == -1) p = StringPos(getTotalLength(), m_textByteLength);
    // If p lies in the decoded block, only m_current moves, to one before p's slot, so that next()
    // yields p without decoding again. Otherwise the block is dropped by restartAt.
    const int32_t inBlock = m_forward ? p.charIndex - m_blockEndChar + m_blockCount
                                      : m_blockEndChar + m_blockCount - 1 - p.charIndex;
    if (inBlock >= 0 && inBlock < m_blockCount) {
        m_current = inBlock - 1;
        return;
    }
    restartAt(p);
}

} // namespace peru
