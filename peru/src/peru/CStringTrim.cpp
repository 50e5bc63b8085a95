// Trimming of CString.

#include "peru/CString.h"
#include "peru/stringNotImplemented.h"

namespace peru {

P<IString> CString::trim(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trim");
}

P<IString> CString::trimIgnoreCase(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trimIgnoreCase");
}

P<IString> CString::trimStart(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trimStart");
}

P<IString> CString::trimStartIgnoreCase(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trimStartIgnoreCase");
}

P<IString> CString::trimEnd(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trimEnd");
}

P<IString> CString::trimEndIgnoreCase(int c) const {
    (void)c;
    throwStringOperationNotImplemented(this, "trimEndIgnoreCase");
}

P<IString> CString::trim(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trim");
}

P<IString> CString::trim(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trim");
}

P<IString> CString::trim(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trim");
}

P<IString> CString::trimIgnoreCase(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimIgnoreCase");
}

P<IString> CString::trimIgnoreCase(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimIgnoreCase");
}

P<IString> CString::trimIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimIgnoreCase");
}

P<IString> CString::trimStart(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStart");
}

P<IString> CString::trimStart(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStart");
}

P<IString> CString::trimStart(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStart");
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStartIgnoreCase");
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStartIgnoreCase");
}

P<IString> CString::trimStartIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimStartIgnoreCase");
}

P<IString> CString::trimEnd(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEnd");
}

P<IString> CString::trimEnd(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEnd");
}

P<IString> CString::trimEnd(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEnd");
}

P<IString> CString::trimEndIgnoreCase(const TArrayRef<char16_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEndIgnoreCase");
}

P<IString> CString::trimEndIgnoreCase(const TArrayRef<char>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEndIgnoreCase");
}

P<IString> CString::trimEndIgnoreCase(const TArrayRef<uint32_t>& chars) const {
    (void)chars;
    throwStringOperationNotImplemented(this, "trimEndIgnoreCase");
}

} // namespace peru
