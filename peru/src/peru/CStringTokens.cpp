// Substrings and tokens of CString.

#include "peru/CString.h"
#include "peru/CStringSlice.h"
#include "peru/stringNotImplemented.h"

namespace peru {

namespace {

// END, and any position that lies outside the string, reads as its end.
StringPos positionWithin(const CString& string, StringPos pos) {
    if (pos.charIndex < 0 || pos.charIndex > string.length() || pos.byteOffset < 0 ||
        pos.byteOffset > string.byteLength())
        return StringPos(string.length(), string.byteLength());
    return pos;
}

} // namespace

P<IString> CString::substring(StringPos begin, StringPos end) const {
    begin = positionWithin(*this, begin);
    end = positionWithin(*this, end);
    // A range that runs backwards is empty rather than a slice of negative size.
    if (end.byteOffset < begin.byteOffset || end.charIndex < begin.charIndex) end = begin;
    return CStringSlice::slice(this, begin, end);
}

P<IString> CString::substring(int begin, int end) const {
    return substring(getPosition(begin), getPosition(end));
}

P<IString> CString::nextToken(StringPos& cursor, const char16_t* separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextToken");
}

P<IString> CString::nextToken(StringPos& cursor, const char* separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextToken");
}

P<IString> CString::nextToken(StringPos& cursor, const String& separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextToken");
}

P<IString> CString::nextToken(StringPos& cursor, int separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextToken");
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const char16_t* separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const char* separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, const String& separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextTokenIgnoreCase");
}

P<IString> CString::nextTokenIgnoreCase(StringPos& cursor, int separator) const {
    (void)cursor;
    (void)separator;
    throwStringOperationNotImplemented(this, "nextTokenIgnoreCase");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<const char16_t*>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<const char*>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<String>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<char16_t>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<char>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAny(StringPos& cursor, const TArrayRef<uint32_t>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAny");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<const char16_t*>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<const char*>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<String>& separators, int* which) const {
    (void)cursor;
    (void)separators;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char16_t>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<char>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

P<IString> CString::nextTokenAnyIgnoreCase(StringPos& cursor, const TArrayRef<uint32_t>& chars, int* which) const {
    (void)cursor;
    (void)chars;
    (void)which;
    throwStringOperationNotImplemented(this, "nextTokenAnyIgnoreCase");
}

} // namespace peru
