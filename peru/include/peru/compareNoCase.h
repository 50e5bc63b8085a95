#pragma once
// Comparisons of zero-terminated wide texts ignoring case. Both answer -1, 0
// or 1; a text that ends first is the smaller.

namespace peru {

// Folds A-Z to a-z only and compares the low 8 bits of each unit as signed
// bytes.
int compareNoCaseAscii(const char16_t* a, const char16_t* b);

// Compares the units after the Unicode table's toLower, as unsigned 16-bit
// values.
int compareNoCase(const char16_t* a, const char16_t* b);

} // namespace peru
