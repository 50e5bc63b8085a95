/*
 * A CString view over a byte range of another CString. slice builds it from two positions, and the
 * source string is recorded as m_parent.
 */
#include "peru/CStringSlice.h"

namespace peru {

CStringSlice::CStringSlice(const void* bytes, int byteLength, int length, ICharEncoding* encoding,
                           const IBase* parent)
    : CString(bytes, byteLength, length, false, encoding, wrap),
      m_parent(const_cast<IBase*>(parent)) {}

CStringSlice::~CStringSlice() {
    m_parent = nullptr;
}

// The first two arguments, a name and a line, are ignored; the new object is adopted without an
// extra reference.
P<CStringSlice> CStringSlice::create(const char*, int, const void* bytes, int byteLength,
                                     int length, ICharEncoding* encoding, const IBase* parent) {
    return P<CStringSlice>(new CStringSlice(bytes, byteLength, length, encoding, parent), adoptRef);
}

P<CStringSlice> CStringSlice::slice(const CString* string, StringPos a, StringPos b) {
    // A char index of -1 stands for the end. On a 5-character, 7-byte string it becomes (5, 7), so
    // slice(s, pos, END) runs to the end.
    if (a.charIndex == -1) a = StringPos(string->length(), string->byteLength());
    if (b.charIndex == -1) b = StringPos(string->length(), string->byteLength());
    // Both lengths are differences of the two positions, so a must not lie after b; substring
    // ensures this for its callers.
    return create("CStringSlice", __LINE__, string->data() + a.byteOffset,
                  b.byteOffset - a.byteOffset, b.charIndex - a.charIndex, string->encoding(),
                  string);
}

} // namespace peru
