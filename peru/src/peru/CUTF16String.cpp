/*
 * Builds strings whose bytes are read through the shared UTF-16 encoding object; a byte length of
 * -1 is passed on to the base as a flag alongside the text.
 */
#include "peru/CUTF16String.h"

#include "peru/CUTF16CharEncoding.h"

namespace peru {

// The flag is true exactly when byteLength is -1; length and ownership pass to the base unchanged.
CUTF16String::CUTF16String(const unsigned char* text, int byteLength, int length, int ownership)
    : CString(text, byteLength, length, byteLength == -1, getUTF16CharEncoding().get(), ownership) {}

CUTF16String::CUTF16String(const IString* source) : CString(source, getUTF16CharEncoding().get()) {}

// The two leading arguments are ignored; the string built from source is adopted so the returned
// pointer holds the only reference.
P<CUTF16String> CUTF16String::create(const char*, int, const IString* source) {
    return P<CUTF16String>(new CUTF16String(source), adoptRef);
}

} // namespace peru
