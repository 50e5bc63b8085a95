// Positions, character access and storage queries of CString.
//
// Positions and indices are not validated against the text as a whole, but
// no byte offset outside 0..byteLength is ever handed to the encoding: an
// index or position that lies outside the string reads as "no character"
// (0) or "no position" (StringPos::NOT_FOUND).

#include "peru/CMethodNotImplementedError.h"
#include "peru/CString.h"
#include "textUnits.h"

namespace peru {

namespace {

bool isOffsetWithin(int32_t offset, int32_t byteLength) {
    return offset >= 0 && offset <= byteLength;
}

} // namespace

StringPos CString::getPosition(int index) const {
    if (index == -1) return StringPos::END;
    if (index < -1 || index > m_length) return StringPos::NOT_FOUND;
    // The end position is (length, byteLength) even when invalid bytes
    // follow the last character.
    if (index == m_length) return StringPos(m_length, m_byteLength);
    if (index == 0) return StringPos::BEGIN;
    if (const units::UnitText text = units::unitTextOf(*this))
        return StringPos(index, units::offsetAfterChars(text, 0, index));
    const int offset = m_encoding->getCharOffset(m_data, m_byteLength, index);
    if (offset < 0) return StringPos::NOT_FOUND;
    return StringPos(index, offset);
}

StringPos CString::movePosition(StringPos pos, int delta) const {
    if (delta == 0) return pos;
    if (pos.isEnd()) pos = StringPos(m_length, m_byteLength);
    const int64_t target = int64_t(pos.charIndex) + delta;
    if (delta < 0) {
        // Backwards from the start of the text: the encoding is not asked
        // to step back, so this works for every encoding.
        if (target < -1) return StringPos::NOT_FOUND;
        return getPosition(int(target));
    }
    if (pos.charIndex < 0 || target > m_length || !isOffsetWithin(pos.byteOffset, m_byteLength))
        return StringPos::NOT_FOUND;
    if (target == m_length) return StringPos(m_length, m_byteLength);
    const int step = m_encoding->getCharOffset(m_data + pos.byteOffset,
                                               m_byteLength - pos.byteOffset, delta);
    if (step < 0) return StringPos::NOT_FOUND;
    return StringPos(int32_t(target), pos.byteOffset + step);
}

int32_t CString::nextChar(StringPos& pos) const {
    if (pos.charIndex < 0 || pos.charIndex >= m_length) return 0;
    if (pos.byteOffset < 0 || pos.byteOffset >= m_byteLength) return 0;
    uint32_t c = 0;
    const int behind = m_encoding->decodeChar(c, m_data, m_byteLength, pos.byteOffset);
    if (behind < 0) return 0;
    pos = StringPos(pos.charIndex + 1, behind);
    return int32_t(c);
}

int32_t CString::previousChar(StringPos& pos) const {
    StringPos from = pos.isEnd() ? StringPos(m_length, m_byteLength) : pos;
    if (from.charIndex == 0) return 0;
    if (!m_encoding->canDecodeBackward()) throw CMethodNotImplementedError(String(), this);
    if (from.charIndex < 0 || from.charIndex > m_length || from.byteOffset <= 0 ||
        from.byteOffset > m_byteLength)
        return 0;
    uint32_t c = 0;
    const int start = m_encoding->decodePreviousChar(c, m_data, m_byteLength, from.byteOffset);
    if (start < 0) {
        // Only undecodable bytes lie before the position.
        pos = StringPos::BEGIN;
        return 0;
    }
    pos = StringPos(from.charIndex - 1, start);
    return int32_t(c);
}

int32_t CString::charAt(int index) const {
    return charAt(getPosition(index));
}

int32_t CString::charAt(StringPos pos) const {
    if (pos.byteOffset < 0 || pos.byteOffset >= m_byteLength) return 0;
    uint32_t c = 0;
    if (m_encoding->decodeChar(c, m_data, m_byteLength, pos.byteOffset) < 0) return 0;
    return int32_t(c);
}

int32_t CString::charAtChecked(int index) const {
    return charAtChecked(getPosition(index));
}

int32_t CString::charAtChecked(StringPos pos) const {
    if (pos.charIndex < 0 || pos.charIndex >= m_length) return 0;
    return CString::charAt(pos);
}

bool CString::isNull() const {
    return false;
}

int32_t CString::getEncodingId() const {
    return m_encoding->getId();
}

bool CString::hasEncoding(int id) const {
    return m_encoding->getId() == id;
}

P<ICharEncoding> CString::getEncoding() const {
    return m_encoding;
}

int CString::getLength() const {
    return m_length;
}

bool CString::isEmpty() const {
    return m_length == 0;
}

bool CString::isZeroTerminated() const {
    return m_zeroTerminated;
}

P<IString> CString::toZeroTerminated() const {
    if (m_zeroTerminated) return P<IString>(const_cast<CString*>(this));
    return P<IString>(new CString(*this), adoptRef);
}

const void* CString::getData() const {
    return m_data;
}

int CString::getByteLength() const {
    return m_byteLength;
}

} // namespace peru
