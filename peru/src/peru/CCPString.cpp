/*
 * A CString whose bytes use the code-page encoding returned by getCPCharEncoding.
 */
#include "peru/CCPString.h"

#include "peru/CCPCharEncoding.h"

namespace peru {

CCPString::CCPString(const char* text, int byteLength, int length, int ownership)
    : CString(text, byteLength, length, byteLength == -1, getCPCharEncoding().get(), ownership) {}

CCPString::CCPString(const IString* source) : CString(source, getCPCharEncoding().get()) {}

P<CCPString> CCPString::create(const char*, int, const IString* source) {
    // The source file and line are ignored; the new object is adopted without an extra reference.
    return P<CCPString>(new CCPString(source), adoptRef);
}

} // namespace peru
