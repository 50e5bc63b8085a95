// Case conversion of CString through the fixed Unicode case table. A first
// pass finds out whether any character changes and measures the result; a
// string that does not change is returned itself without allocating. The
// second pass copies the bytes of unchanged characters as they are (so any
// undecodable bytes survive) and encodes each mapped character in between.
// When the string's encoding cannot store a mapped character (Latin-1 has no
// room for the upper case of U+00FF or U+00B5), the result is a UTF-8 string.

#include <cstring>
#include <memory>

#include "encodeText.h"
#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/CUnicodeTable.h"
#include "textMatching.h"

namespace peru {

namespace {

uint32_t upperCase(uint32_t c) {
    if (c > 0x10FFFF) return c;
    const int upper = getUnicodeTable().toUpper(int(c));
    return upper < 0 ? c : uint32_t(upper);
}

using CaseMap = uint32_t (*)(uint32_t);

// Whether encoding stores c so that it decodes back as c; an encoding that
// writes a stand-in such as "?" does not.
bool canStore(const ICharEncoding& encoding, uint32_t c) {
    unsigned char bytes[16];
    const int size = encoding.getEncodedSize(c);
    if (size <= 0 || size > int(sizeof bytes)) return false;
    if (encoding.encodeChar(c, bytes, size, 0) != size) return false;
    uint32_t decoded = 0;
    return encoding.decodeChar(decoded, bytes, size, 0) == size && decoded == c;
}

// One character that the mapping changes: its bytes run from begin to end,
// any undecodable bytes before it excluded.
struct ChangedChar {
    uint32_t mapped = 0;
    int begin = 0;
    int end = 0;
};

// Moves the cursor to the next character that map changes.
bool nextChanged(const CString& string, CStringCursor& cursor, CaseMap map, ChangedChar& found) {
    const ICharEncoding& encoding = *string.encoding();
    uint32_t c = 0;
    while (cursor.next(c)) {
        const uint32_t mapped = map(c);
        if (mapped == c) continue;
        const int position = cursor.position().byteOffset;
        uint32_t decoded = 0;
        const int end = encoding.decodeChar(decoded, string.data(), string.byteLength(), position);
        const int begin = encoding.findValidChar(string.data(), string.byteLength(), position);
        if (end <= position || end > string.byteLength()) continue;
        found.mapped = mapped;
        found.begin = begin > position && begin < end ? begin : position;
        found.end = end;
        return true;
    }
    return false;
}

void copyBytes(unsigned char* buffer, int bufferLength, int& offset, const unsigned char* from,
               int count) {
    if (count > bufferLength - offset) count = bufferLength - offset;
    if (count <= 0) return;
    std::memcpy(buffer + offset, from, size_t(count));
    offset += count;
}

P<IString> convertCase(const CString& string, CaseMap map) {
    const ICharEncoding& encoding = *string.encoding();
    CStringCursor cursor;
    openString(cursor, string, StringPos::BEGIN);
    int64_t byteLength = string.byteLength();
    bool changed = false;
    ChangedChar found;
    while (nextChanged(string, cursor, map, found)) {
        if (!canStore(encoding, found.mapped)) {
            const P<CString> widened = CString::widenToUTF8(&string);
            return convertCase(*widened, map);
        }
        changed = true;
        byteLength += encoding.getEncodedSize(found.mapped) - (found.end - found.begin);
    }
    if (!changed) return P<IString>(const_cast<CString*>(&string));

    std::unique_ptr<unsigned char[]> buffer(allocateTerminatedText(byteLength, encoding));
    const int bufferLength = int(byteLength);
    int offset = 0;
    int copiedUpTo = 0;
    cursor.seek(StringPos::BEGIN);
    while (nextChanged(string, cursor, map, found)) {
        copyBytes(buffer.get(), bufferLength, offset, string.data() + copiedUpTo,
                  found.begin - copiedUpTo);
        offset = encoding.encodeChar(found.mapped, buffer.get(), bufferLength, offset);
        copiedUpTo = found.end;
    }
    copyBytes(buffer.get(), bufferLength, offset, string.data() + copiedUpTo,
              string.byteLength() - copiedUpTo);

    P<IString> result(CString::create(__FILE__, __LINE__, buffer.get(), bufferLength,
                                      string.length(), true, string.encoding(), CString::adopt));
    buffer.release();
    return result;
}

} // namespace

P<IString> CString::toLowerCase() const {
    return convertCase(*this, lowerCaseKey);
}

P<IString> CString::toUpperCase() const {
    return convertCase(*this, upperCase);
}

} // namespace peru
