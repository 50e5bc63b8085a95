// Case-insensitive and backward search of CString.

#include "peru/CString.h"
#include "peru/stringNotImplemented.h"

namespace peru {

StringPos CString::indexOfIgnoreCase(int c, StringPos start) const {
    (void)c;
    (void)start;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(int c, int index) const {
    (void)c;
    (void)index;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const char16_t* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const char16_t* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const char* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const char* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const String& text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::indexOfIgnoreCase(const String& text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "indexOfIgnoreCase");
}

StringPos CString::lastIndexOf(const char16_t* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(const char16_t* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(const char* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(const char* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(const String& text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(const String& text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(int c, StringPos start) const {
    (void)c;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOf(int c, int index) const {
    (void)c;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOf");
}

StringPos CString::lastIndexOfIgnoreCase(const char16_t* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(const char16_t* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(const char* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(const char* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(const String& text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(const String& text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(int c, StringPos start) const {
    (void)c;
    (void)start;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfIgnoreCase(int c, int index) const {
    (void)c;
    (void)index;
    throwStringOperationNotImplemented(this, "lastIndexOfIgnoreCase");
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char16_t*>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char*>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<const char*>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<String>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<String>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<char16_t>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<char16_t>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<char>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<char>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAny(const TArrayRef<uint32_t>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAny");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<const char*>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, StringPos start, int* which) const {
    (void)patterns;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<String>& patterns, int index, int* which) const {
    (void)patterns;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char16_t>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<char>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, StringPos start, int* which) const {
    (void)chars;
    (void)start;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

StringPos CString::lastIndexOfAnyIgnoreCase(const TArrayRef<uint32_t>& chars, int index, int* which) const {
    (void)chars;
    (void)index;
    (void)which;
    throwStringOperationNotImplemented(this, "lastIndexOfAnyIgnoreCase");
}

} // namespace peru
