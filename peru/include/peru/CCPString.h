#pragma once
// A string in the code-page encoding (UTF-8 here, read without the locale). Constructors take 8-bit text with its byte length (-1 = up to the first 0 byte), the character count (-1 = count it)
// and the ownership mode; the string is zero-terminated exactly when the byte
// length was -1 (and always when copied).

#include "peru/CString.h"

namespace peru {

class CCPString : public CString {
public:
    CCPString(const char* text, int byteLength = -1, int length = -1, int ownership = copy);
    // The characters of source re-encoded.
    explicit CCPString(const IString* source);

    static P<CCPString> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
