#pragma once
// A UTF-32 string. Constructors take 32-bit units with their number (-1 = up
// to the first 0 unit), which is also the character count, and the ownership
// mode; the string is zero-terminated exactly when the count was -1 (and
// always when copied).

#include <cstdint>

#include "peru/CString.h"

namespace peru {

class CUTF32String : public CString {
public:
    CUTF32String(const uint32_t* text, int unitCount = -1, int ownership = copy);
    explicit CUTF32String(const IString* source);

    static P<CUTF32String> create(const char* sourceFile, int sourceLine, const IString* source);
};

} // namespace peru
