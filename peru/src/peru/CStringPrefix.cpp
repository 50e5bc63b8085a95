// Prefix test at a position of CString: the comparison of this string from
// the position with the text, ended as equal when the text is used up. A
// start outside the string reads as its end, where only the empty text is a
// prefix.

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textFastPaths.h"
#include "textMatching.h"

namespace peru {

namespace {

template <class Text>
bool startsWithText(const CString& string, const Text& text, StringPos start, bool caseSensitive) {
    int order = 0;
    if (fastCompare(string, start, argumentText(text), -1, true, caseSensitive, order))
        return order == 0;
    CStringCursor cursor;
    openText(cursor, text);
    return compareFrom(string, start, cursor, -1, true, caseSensitive) == 0;
}

} // namespace

bool CString::startsWithAt(const char16_t* text, StringPos start) const {
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithAt(const char16_t* text, int index) const {
    return startsWithAt(text, getPosition(index));
}

bool CString::startsWithAt(const char* text, StringPos start) const {
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithAt(const char* text, int index) const {
    return startsWithAt(text, getPosition(index));
}

bool CString::startsWithAt(const String& text, StringPos start) const {
    return startsWithText(*this, text, start, true);
}

bool CString::startsWithAt(const String& text, int index) const {
    return startsWithAt(text, getPosition(index));
}

bool CString::startsWithAtIgnoreCase(const char16_t* text, StringPos start) const {
    return startsWithText(*this, text, start, false);
}

bool CString::startsWithAtIgnoreCase(const char16_t* text, int index) const {
    return startsWithAtIgnoreCase(text, getPosition(index));
}

bool CString::startsWithAtIgnoreCase(const char* text, StringPos start) const {
    return startsWithText(*this, text, start, false);
}

bool CString::startsWithAtIgnoreCase(const char* text, int index) const {
    return startsWithAtIgnoreCase(text, getPosition(index));
}

bool CString::startsWithAtIgnoreCase(const String& text, StringPos start) const {
    return startsWithText(*this, text, start, false);
}

bool CString::startsWithAtIgnoreCase(const String& text, int index) const {
    return startsWithAtIgnoreCase(text, getPosition(index));
}

} // namespace peru
