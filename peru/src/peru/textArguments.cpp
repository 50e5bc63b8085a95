// Cursors over the text arguments of string operations.

#include "textArguments.h"

#include <cstring>

namespace peru {

int32_t openText(CStringCursor& cursor, const char16_t* text) {
    cursor.initUTF16(text ? text : u"", -1);
    return -1;
}

int32_t openText(CStringCursor& cursor, const char* text) {
    if (!text) text = "";
    const auto length = static_cast<int32_t>(std::strlen(text));
    cursor.initLatin1(text, length);
    return length;
}

int32_t openText(CStringCursor& cursor, const String& text) {
    cursor.initString(text);
    return text->getLength();
}

namespace {

template <class T>
int32_t elementCount(const TArrayRef<T>& elements) {
    return elements.data() ? elements.getCount() : 0;
}

template <class T>
const T* elementsOrEmpty(const TArrayRef<T>& elements) {
    static const T empty{};
    return elements.data() ? elements.data() : &empty;
}

} // namespace

void openCharSet(CStringCursor& cursor, const TArrayRef<char16_t>& chars) {
    cursor.initUTF16(elementsOrEmpty(chars), elementCount(chars));
    // A UTF-16 cursor does not know its length; once it is counted, reading
    // to the end keeps the last block, so seeking back to the start of a short
    // set does not decode it again.
    cursor.getTotalLength();
    cursor.seek(StringPos::BEGIN);
}

void openCharSet(CStringCursor& cursor, const TArrayRef<char>& chars) {
    cursor.initLatin1(elementsOrEmpty(chars), elementCount(chars));
}

void openCharSet(CStringCursor& cursor, const TArrayRef<uint32_t>& chars) {
    cursor.initUTF32(elementsOrEmpty(chars), elementCount(chars));
}

} // namespace peru
