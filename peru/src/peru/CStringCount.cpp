// Counting occurrences of CString.

#include "peru/CString.h"
#include "peru/stringNotImplemented.h"

namespace peru {

int CString::count(const char16_t* text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "count");
}

int CString::count(const char* text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "count");
}

int CString::count(const String& text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "count");
}

int CString::count(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "count");
}

int CString::countIgnoreCase(const char16_t* text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "countIgnoreCase");
}

int CString::countIgnoreCase(const char* text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "countIgnoreCase");
}

int CString::countIgnoreCase(const String& text) const {
    (void)text;
    throwStringOperationNotImplemented(this, "countIgnoreCase");
}

int CString::countIgnoreCase(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "countIgnoreCase");
}

int CString::countAny(const TArrayRef<const char16_t*>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAny(const TArrayRef<const char*>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAny(const TArrayRef<String>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAny(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAny(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAny(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAny");
}

int CString::countAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

int CString::countAnyIgnoreCase(const TArrayRef<const char*>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

int CString::countAnyIgnoreCase(const TArrayRef<String>& patterns) const {
    (void)patterns;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

int CString::countAnyIgnoreCase(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

int CString::countAnyIgnoreCase(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

int CString::countAnyIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "countAnyIgnoreCase");
}

} // namespace peru
