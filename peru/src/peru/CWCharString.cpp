/*
 * Builds strings stored as UTF-16 by handing the UTF-16 encoding to CString. The string is made
 * either over given text or from another string.
 */
#include "peru/CWCharString.h"

#include "peru/CUTF16CharEncoding.h"

namespace peru {

CWCharString::CWCharString(const char16_t* text, int byteLength, int length, int ownership)
    : CString(text, byteLength, length, byteLength == -1, getUTF16CharEncoding().get(), ownership) {}

CWCharString::CWCharString(const IString* source) : CString(source, getUTF16CharEncoding().get()) {}

P<CWCharString> CWCharString::create(const char*, int, const IString* source) {
    // The file and line arguments are ignored here.
    return P<CWCharString>(new CWCharString(source), adoptRef);
}

} // namespace peru
