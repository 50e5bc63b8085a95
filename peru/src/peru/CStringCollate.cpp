// Locale collation of CString: the only string comparisons that depend on the
// locale. Both sides are read into zero-terminated wide texts of the C
// library (its wchar_t holds Unicode code points on this platform) and
// ordered with wcscoll under the process's current LC_COLLATE.

#include <cwchar>
#include <vector>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textMatching.h"

namespace peru {

namespace {

// The characters the cursor reads, as wide characters of the C library,
// followed by a terminator; with lowerCase set mapped through the fixed
// lower-case table first.
std::vector<wchar_t> libraryWideText(CStringCursor& cursor, bool lowerCase) {
    std::vector<wchar_t> wide;
    uint32_t c = 0;
    while (cursor.next(c)) wide.push_back(static_cast<wchar_t>(lowerCase ? lowerCaseKey(c) : c));
    wide.push_back(L'\0');
    return wide;
}

std::vector<wchar_t> libraryWideText(const CString& string, bool lowerCase) {
    CStringCursor cursor;
    openString(cursor, string, StringPos::BEGIN);
    return libraryWideText(cursor, lowerCase);
}

// wcscoll stops at the first 0, so a text with embedded 0 characters is
// collated piece by piece; a text whose pieces run out first orders first.
int collateWide(const std::vector<wchar_t>& own, const std::vector<wchar_t>& other) {
    size_t ownAt = 0;
    size_t otherAt = 0;
    for (;;) {
        const int order = std::wcscoll(own.data() + ownAt, other.data() + otherAt);
        if (order != 0) return order;
        ownAt += std::wcslen(own.data() + ownAt) + 1;
        otherAt += std::wcslen(other.data() + otherAt) + 1;
        const bool ownEnded = ownAt >= own.size();
        const bool otherEnded = otherAt >= other.size();
        if (ownEnded || otherEnded) return ownEnded == otherEnded ? 0 : (ownEnded ? -1 : 1);
    }
}

int collateUTF16(const CString& string, const char16_t* text, bool lowerCase) {
    CStringCursor cursor;
    openText(cursor, text);
    return collateWide(libraryWideText(string, lowerCase), libraryWideText(cursor, lowerCase));
}

int collateString(const CString& string, const String& text, bool lowerCase) {
    CStringCursor cursor;
    openText(cursor, text);
    return collateWide(libraryWideText(string, lowerCase), libraryWideText(cursor, lowerCase));
}

} // namespace

int CString::collate(const char16_t* text) const {
    return collateUTF16(*this, text, false);
}

// Unlike the other operations, the 8-bit text here is in the system code page.
int CString::collate(const char* text) const {
    return collateString(*this, String(text), false);
}

int CString::collate(const String& text) const {
    return collateString(*this, text, false);
}

int CString::collateIgnoreCase(const char16_t* text) const {
    return collateUTF16(*this, text, true);
}

int CString::collateIgnoreCase(const char* text) const {
    return collateString(*this, String(text), true);
}

int CString::collateIgnoreCase(const String& text) const {
    return collateString(*this, text, true);
}

} // namespace peru
