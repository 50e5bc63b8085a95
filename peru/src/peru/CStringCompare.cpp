// Comparison, equality and suffix tests of CString. All read both texts
// code point by code point through cursors, so texts of any two encodings
// compare directly; a null string compares as the empty text.

#include <string>
#include <typeinfo>

#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "peru/cast.h"
#include "peru/typeName.h"
#include "textArguments.h"
#include "textFastPaths.h"
#include "textMatching.h"

namespace peru {

namespace {

// The equality test: with no count limit, a remainder of this string shorter
// than a text of known length is rejected before anything is decoded.
template <class Text>
bool equalsText(const CString& string, const Text& text, StringPos start, int count,
                bool caseSensitive = true) {
    CStringCursor cursor;
    const int32_t textLength = openText(cursor, text);
    // start is normalized by checkedStart before its charIndex is read below.
    start = checkedStart(string, start);
    // The early rejection applies only with no count limit and a text of known length. With a
    // limit only count characters are compared, so a short remainder decides nothing.
    if (count == -1 && textLength >= 0) {
        // An end position has nothing left. For "abc" from index 1 against "abcd", left is 2 and
        // the length is 4, so the result is false without decoding anything.
        const int32_t left = start.isEnd() ? 0 : string.length() - start.charIndex;
        if (left < textLength) return false;
    }
    int order = 0;
    // fastCompare may decline by returning false; the cursor comparison below then decides.
    // Equality means an order of 0.
    if (fastCompare(string, start, argumentText(text), count, false, caseSensitive, order))
        return order == 0;
    return compareFrom(string, start, cursor, count, false, caseSensitive) == 0;
}

template <class Text>
int compareText(const CString& string, const Text& text, StringPos start, int count,
                bool caseSensitive = true) {
    // The fast path is tried before any cursor is opened, so openText runs only when fastCompare
    // declines.
    int order = 0;
    if (fastCompare(string, start, argumentText(text), count, false, caseSensitive, order))
        return order;
    CStringCursor cursor;
    openText(cursor, text);
    return compareFrom(string, start, cursor, count, false, caseSensitive);
}

// Compares only the last characters, as many as the text has.
template <class Text>
bool endsWithText(const CString& string, const Text& text, bool caseSensitive = true) {
    CStringCursor cursor;
    int32_t textLength = openText(cursor, text);
    // A negative length means openText could not tell it up front, so the cursor measures the
    // whole text.
    if (textLength < 0) textLength = cursor.getTotalLength();
    if (string.length() < textLength) return false;
    // The empty text is a suffix of every string, the empty string included.
    if (textLength == 0) return true;
    // For "hello" and "llo", the start is index 5 - 3 = 2, and exactly 3 characters are compared
    // from there.
    const StringPos start = string.getPosition(string.length() - textLength);
    int order = 0;
    if (fastCompare(string, start, argumentText(text), textLength, false, caseSensitive, order))
        return order == 0;
    return compareFrom(string, start, cursor, textLength, false, caseSensitive) == 0;
}

} // namespace

int CString::compareTo(const IBase* other) const {
    // CString operands try fastCompare on their unit text first; any other IString, or a declined
    // fast path, is read code point by code point through a cursor over the whole string.
    if (const IString* string = tryCast<IString>(other)) {
        int order = 0;
        const auto* other = dynamic_cast<const CString*>(string);
        if (other && fastCompare(*this, StringPos::BEGIN, units::unitTextOf(*other), -1, false,
                                 true, order))
            return order;
        CStringCursor cursor;
        cursor.initString(*string);
        return compareFrom(*this, StringPos::BEGIN, cursor, -1, false);
    }
    // Not a string (or no object at all): never equal, ordered by class name.
    if (!other) return 1;
    const std::string ownClass = readableTypeName(typeid(*this));
    const std::string otherClass = readableTypeName(typeid(*other));
    // Equal class names also give 1, so a non-string never compares as equal.
    return ownClass < otherClass ? -1 : 1;
}

// A count of -1 compares to the end; a limit compares at most count characters from start.
int CString::compare(const char16_t* text, StringPos start, int count) const {
    return compareText(*this, text, start, count);
}

int CString::compare(const char16_t* text, int index, int count) const {
    return compare(text, getPosition(index), count);
}

int CString::compare(const char* text, StringPos start, int count) const {
    return compareText(*this, text, start, count);
}

int CString::compare(const char* text, int index, int count) const {
    return compare(text, getPosition(index), count);
}

int CString::compare(const String& text, StringPos start, int count) const {
    return compareText(*this, text, start, count);
}

int CString::compare(const String& text, int index, int count) const {
    return compare(text, getPosition(index), count);
}

// A count of -1 requires the whole remainder to match; with a limit only that many characters are
// checked.
bool CString::equals(const char16_t* text, StringPos start, int count) const {
    return equalsText(*this, text, start, count);
}

bool CString::equals(const char16_t* text, int index, int count) const {
    return equals(text, getPosition(index), count);
}

bool CString::equals(const char* text, StringPos start, int count) const {
    return equalsText(*this, text, start, count);
}

bool CString::equals(const char* text, int index, int count) const {
    return equals(text, getPosition(index), count);
}

bool CString::equals(const String& text, StringPos start, int count) const {
    return equalsText(*this, text, start, count);
}

bool CString::equals(const String& text, int index, int count) const {
    return equals(text, getPosition(index), count);
}

// Case-sensitive suffix test; the string's own length bounds the check before anything is decoded.
bool CString::endsWith(const char16_t* text) const {
    return endsWithText(*this, text);
}

bool CString::endsWith(const char* text) const {
    return endsWithText(*this, text);
}

bool CString::endsWith(const String& text) const {
    return endsWithText(*this, text);
}

// Same path as compare, with case sensitivity off in both the fast path and the cursor path.
int CString::compareIgnoreCase(const char16_t* text, StringPos start, int count) const {
    return compareText(*this, text, start, count, false);
}

int CString::compareIgnoreCase(const char16_t* text, int index, int count) const {
    return compareIgnoreCase(text, getPosition(index), count);
}

int CString::compareIgnoreCase(const char* text, StringPos start, int count) const {
    return compareText(*this, text, start, count, false);
}

int CString::compareIgnoreCase(const char* text, int index, int count) const {
    return compareIgnoreCase(text, getPosition(index), count);
}

int CString::compareIgnoreCase(const String& text, StringPos start, int count) const {
    return compareText(*this, text, start, count, false);
}

int CString::compareIgnoreCase(const String& text, int index, int count) const {
    return compareIgnoreCase(text, getPosition(index), count);
}

// Same as equals, including the early length rejection, but ignoring case.
bool CString::equalsIgnoreCase(const char16_t* text, StringPos start, int count) const {
    return equalsText(*this, text, start, count, false);
}

bool CString::equalsIgnoreCase(const char16_t* text, int index, int count) const {
    return equalsIgnoreCase(text, getPosition(index), count);
}

bool CString::equalsIgnoreCase(const char* text, StringPos start, int count) const {
    return equalsText(*this, text, start, count, false);
}

bool CString::equalsIgnoreCase(const char* text, int index, int count) const {
    return equalsIgnoreCase(text, getPosition(index), count);
}

bool CString::equalsIgnoreCase(const String& text, StringPos start, int count) const {
    return equalsText(*this, text, start, count, false);
}

bool CString::equalsIgnoreCase(const String& text, int index, int count) const {
    return equalsIgnoreCase(text, getPosition(index), count);
}

// Suffix test with case sensitivity off; the suffix start still comes from the text's character
// count.
bool CString::endsWithIgnoreCase(const char16_t* text) const {
    return endsWithText(*this, text, false);
}

bool CString::endsWithIgnoreCase(const char* text) const {
    return endsWithText(*this, text, false);
}

// Same case-insensitive suffix test for a String argument; a negative length from openText falls
// back to measuring the whole text.
bool CString::endsWithIgnoreCase(const String& text) const {
    return endsWithText(*this, text, false);
}

} // namespace peru
