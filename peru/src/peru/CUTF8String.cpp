/*
 * Builds strings whose bytes are read through the shared UTF-8 encoding object; a byte length of
 * -1 is passed on to the base as a flag alongside the text.
 */
#include "peru/CUTF8String.h"

#include "peru/CUTF8CharEncoding.h"

namespace peru {

CUTF8String::CUTF8String(const unsigned char* text, int byteLength, int length, int ownership)
    : CString(text, byteLength, length, byteLength == -1, getUTF8CharEncoding().get(), ownership) {}

CUTF8String::CUTF8String(const IString* source) : CString(source, getUTF8CharEncoding().get()) {}

// The two leading arguments are ignored; the new string is adopted so the returned pointer owns
// its reference.
P<CUTF8String> CUTF8String::create(const char*, int, const IString* source) {
    return P<CUTF8String>(new CUTF8String(source), adoptRef);
}

} // namespace peru
