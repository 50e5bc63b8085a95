#pragma once
// A Latin-1 string. Constructors take 8-bit text with its length in bytes
// (-1 = up to the first 0 byte), which is also the character count, and the
// ownership mode; the string is zero-terminated exactly when the length was
// -1 (and always when copied).

#include "peru/CString.h"

namespace peru {

class CLatin1String : public CString {
public:
    CLatin1String(const char* text, int length = -1, int ownership = copy);
    explicit CLatin1String(const IString* source);

    static P<CLatin1String> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
