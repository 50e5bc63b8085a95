#pragma once
// Cursors over the text arguments of string operations: a zero-terminated
// UTF-16 text, a zero-terminated 8-bit text read as Latin-1, a String, and
// sets of characters given as UTF-16 units, Latin-1 bytes or code points.
// A null text pointer reads as an empty text, a null set as an empty set.

#include <cstdint>

#include "peru/CStringCursor.h"
#include "peru/String.h"
#include "peru/TArrayRef.h"

namespace peru {

// Each opens cursor at the text's first character and returns the number of
// characters of the text when it is known without decoding (Latin-1 and
// String), else -1 (UTF-16). A String must outlive the cursor.
int32_t openText(CStringCursor& cursor, const char16_t* text);
int32_t openText(CStringCursor& cursor, const char* text);
int32_t openText(CStringCursor& cursor, const String& text);

// Each opens cursor at the set's first character with its length counted,
// so that rewinding a set of up to one block does not decode it again. A
// count of -1 is computed up to the first zero element and stored back.
void openCharSet(CStringCursor& cursor, const TArrayRef<char16_t>& chars);
void openCharSet(CStringCursor& cursor, const TArrayRef<char>& chars);
void openCharSet(CStringCursor& cursor, const TArrayRef<uint32_t>& chars);

} // namespace peru
