#pragma once
// A UTF-16 string over bytes that hold 16-bit units. Constructors take bytes with the byte length (-1 = up to the first 0 unit), the character count (-1 = count it)
// and the ownership mode; the string is zero-terminated exactly when the byte
// length was -1 (and always when copied).

#include "peru/CString.h"

namespace peru {

class CUTF16String : public CString {
public:
    CUTF16String(const unsigned char* text, int byteLength = -1, int length = -1, int ownership = copy);
    // The characters of source re-encoded.
    explicit CUTF16String(const IString* source);

    static P<CUTF16String> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
