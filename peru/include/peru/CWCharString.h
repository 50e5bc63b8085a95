#pragma once
// A UTF-16 string of wide text. Constructors take wide text with its byte length, twice the number of units (-1 = up to the first 0 unit), the character count (-1 = count it)
// and the ownership mode; the string is zero-terminated exactly when the byte
// length was -1 (and always when copied).

#include "peru/CString.h"

namespace peru {

class CWCharString : public CString {
public:
    CWCharString(const char16_t* text, int byteLength = -1, int length = -1, int ownership = copy);
    // The characters of source re-encoded.
    explicit CWCharString(const IString* source);

    static P<CWCharString> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
