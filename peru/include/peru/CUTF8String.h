#pragma once
// A UTF-8 string. Constructors take UTF-8 bytes with the byte length (-1 = up to the first 0 byte), the character count (-1 = count it)
// and the ownership mode; the string is zero-terminated exactly when the byte
// length was -1 (and always when copied).

#include "peru/CString.h"

namespace peru {

class CUTF8String : public CString {
public:
    CUTF8String(const unsigned char* text, int byteLength = -1, int length = -1, int ownership = copy);
    // The characters of source re-encoded.
    explicit CUTF8String(const IString* source);

    static P<CUTF8String> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
