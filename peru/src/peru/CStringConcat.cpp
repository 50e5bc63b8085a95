// Concatenation and splicing of CString. Every operation is an entry into
// one core that replaces a run of characters by a text read through a
// cursor, writing the result in this string's encoding, or in UTF-8 when
// this string's encoding cannot store a character of the text.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>

#include "encodeText.h"
#include "textArguments.h"
#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/String.h"

namespace peru {

namespace {

StringPos endOf(const CString& string) {
    return StringPos(string.length(), string.byteLength());
}

// A position that lies outside the string reads as its end.
StringPos startWithin(const CString& string, StringPos pos) {
    if (pos.charIndex < 0 || pos.charIndex > string.length() || pos.byteOffset < 0 ||
        pos.byteOffset > string.byteLength())
        return endOf(string);
    return pos;
}

// The end of the run of count characters from start; a count of -1, or one
// that runs past the end, reaches the end of the string.
StringPos runEnd(const CString& string, StringPos start, int count) {
    if (count == -1) return endOf(string);
    if (count <= 0) return start;
    const StringPos moved = string.movePosition(start, count);
    return moved.isEnd() ? endOf(string) : moved;
}

void copyBytes(unsigned char* to, const unsigned char* from, int count) {
    if (count > 0) std::memcpy(to, from, std::size_t(count));
}

P<IString> spliceText(const CString& string, StringPos pos, int count, CStringCursor& text) {
    const StringPos start = startWithin(string, pos);
    const StringPos end = runEnd(string, start, count);
    ICharEncoding* encoding = string.encoding();

    const EncodedTextSize insert = measureEncodedText(text, *encoding);
    text.seek(StringPos::BEGIN);
    // UTF-8 stores every code point up to U+10FFFF; what not even UTF-8 can
    // store is left out, as re-encoding does.
    if (insert.unstorable > 0 && encoding->getId() != ENCODING_UTF8) {
        const P<CString> wide = CString::widenToUTF8(&string);
        const int removed = end.charIndex - start.charIndex;
        return spliceText(*wide, wide->getPosition(start.charIndex), removed, text);
    }

    const int64_t newByteLength =
        int64_t(start.byteOffset) + insert.bytes + (string.byteLength() - end.byteOffset);
    const int32_t newLength =
        string.length() - (end.charIndex - start.charIndex) + insert.count;
    std::unique_ptr<unsigned char[]> buffer(allocateTerminatedText(newByteLength, *encoding));

    const int insertEnd = start.byteOffset + int(insert.bytes);
    copyBytes(buffer.get(), string.data(), start.byteOffset);
    [[maybe_unused]] const int written =
        encodeText(text, *encoding, buffer.get(), insertEnd, start.byteOffset);
    assert(written == insertEnd);
    copyBytes(buffer.get() + insertEnd, string.data() + end.byteOffset,
              string.byteLength() - end.byteOffset);

    P<CString> result = CString::create(__FILE__, __LINE__, buffer.get(), int(newByteLength),
                                        newLength, true, encoding, CString::adopt);
    buffer.release();
    return result;
}

// A null text pointer reads as the empty text.
template <class Text>
P<IString> spliceArgument(const CString& string, StringPos pos, int count, const Text& text) {
    CStringCursor cursor;
    openText(cursor, text);
    return spliceText(string, pos, count, cursor);
}

} // namespace

P<IString> CString::append(const char16_t* text) const {
    return spliceArgument(*this, endOf(*this), 0, text);
}

P<IString> CString::append(const char* text) const {
    return spliceArgument(*this, endOf(*this), 0, text);
}

P<IString> CString::append(const String& text) const {
    return spliceArgument(*this, endOf(*this), 0, text);
}

P<IString> CString::prepend(const char16_t* text) const {
    return spliceArgument(*this, StringPos::BEGIN, 0, text);
}

P<IString> CString::prepend(const char* text) const {
    return spliceArgument(*this, StringPos::BEGIN, 0, text);
}

P<IString> CString::prepend(const String& text) const {
    return spliceArgument(*this, StringPos::BEGIN, 0, text);
}

P<IString> CString::splice(StringPos pos, int count, const char16_t* text) const {
    return spliceArgument(*this, pos, count, text);
}

P<IString> CString::splice(int index, int count, const char16_t* text) const {
    return spliceArgument(*this, getPosition(index), count, text);
}

P<IString> CString::splice(StringPos pos, int count, const char* text) const {
    return spliceArgument(*this, pos, count, text);
}

P<IString> CString::splice(int index, int count, const char* text) const {
    return spliceArgument(*this, getPosition(index), count, text);
}

P<IString> CString::splice(StringPos pos, int count, const String& text) const {
    return spliceArgument(*this, pos, count, text);
}

P<IString> CString::splice(int index, int count, const String& text) const {
    return spliceArgument(*this, getPosition(index), count, text);
}

} // namespace peru
