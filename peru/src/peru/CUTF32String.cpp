/*
 * Builds strings from 32-bit units read through the shared UTF-32 encoding object: the byte length
 * is four times the unit count, and a negative count becomes byte length -1 plus a flag.
 */
#include "peru/CUTF32String.h"

#include "peru/CUTF32CharEncoding.h"

namespace peru {

// E.g. 3 units give byte length 12; -1 units give byte length -1 and a true flag.
CUTF32String::CUTF32String(const uint32_t* text, int unitCount, int ownership)
    : CString(text, unitCount < 0 ? -1 : unitCount * 4, unitCount, unitCount < 0,
              getUTF32CharEncoding().get(), ownership) {}

CUTF32String::CUTF32String(const IString* source) : CString(source, getUTF32CharEncoding().get()) {}

// The two leading arguments are ignored; the new string is adopted so the returned pointer owns
// its reference.
P<CUTF32String> CUTF32String::create(const char*, int, const IString* source) {
    return P<CUTF32String>(new CUTF32String(source), adoptRef);
}

} // namespace peru
