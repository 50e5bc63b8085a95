// Prefix test at a position of CString.

#include "peru/CString.h"
#include "peru/stringNotImplemented.h"

namespace peru {

bool CString::startsWithAt(const char16_t* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAt(const char16_t* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAt(const char* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAt(const char* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAt(const String& text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAt(const String& text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAt");
}

bool CString::startsWithAtIgnoreCase(const char16_t* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

bool CString::startsWithAtIgnoreCase(const char16_t* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

bool CString::startsWithAtIgnoreCase(const char* text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

bool CString::startsWithAtIgnoreCase(const char* text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

bool CString::startsWithAtIgnoreCase(const String& text, StringPos start) const {
    (void)text;
    (void)start;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

bool CString::startsWithAtIgnoreCase(const String& text, int index) const {
    (void)text;
    (void)index;
    throwStringOperationNotImplemented(this, "startsWithAtIgnoreCase");
}

} // namespace peru
