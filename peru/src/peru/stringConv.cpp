/*
 * Builds String values in a chosen character encoding. The stringFrom functions copy raw text into
 * a new string object. The to…String and to…Encoding functions share an existing String when it
 * already fits and re-encode it otherwise. The adopt and wrap functions build strings over a given
 * buffer with CString::adopt or CString::wrap instead of copying. A null text pointer gives that
 * encoding's null string, not an empty one. The to…String forms also ask for a zero terminator;
 * the to…Encoding forms ask only for the encoding.
 */
#include "peru/stringConv.h"

#include "peru/CCPString.h"
#include "peru/CLatin1String.h"
#include "peru/CUTF16String.h"
#include "peru/CUTF32String.h"
#include "peru/CUTF8String.h"
#include "peru/CWCharString.h"
#include "peru/ICharEncoding.h"

namespace peru {

namespace {

// Passes the newly allocated object to String with adoptRef, so the result takes over the object's
// initial reference.
template <class S>
String adopted(S* string) {
    return String(P<IString>(string, adoptRef));
}

// Shares the string when it already has the wanted encoding (and, when asked,
// the terminator); keeps null strings null; re-encodes otherwise.
template <class S>
String convert(const String& string, int32_t encodingId, IString* (*nullForm)(),
               bool needTerminator) {
    // A string already in the encoding is returned shared. Only when a terminator is asked for and
    // missing is a zero-terminated form made.
    if (string->hasEncoding(encodingId)) {
        if (!needTerminator || string->isZeroTerminated()) return string;
        return String(string->toZeroTerminated());
    }
    // Checked after the encoding test, so a null string already in the target encoding is returned
    // as it is. A null string in another encoding maps to the target's null form.
    if (string->isNull()) return String(nullForm());
    // The file name and line identify where the new string was created.
    return String(S::create("stringConv", __LINE__, string.get()));
}

} // namespace

String stringFromCP(const char* text, int byteLength) {
    if (!text) return String(getNullCPString());
    return adopted(new CCPString(text, byteLength, -1, CString::copy));
}

String stringFromLatin1(const char* text, int length) {
    if (!text) return String(getNullLatin1String());
    return adopted(new CLatin1String(text, length, CString::copy));
}

String stringFromUTF8(const char* text, int byteLength) {
    if (!text) return String(getNullString());
    return adopted(new CUTF8String(reinterpret_cast<const unsigned char*>(text), byteLength, -1,
                                   CString::copy));
}

String stringFromUTF16(const void* text, int byteLength) {
    if (!text) return String(getNullUTF16String());
    return adopted(new CUTF16String(static_cast<const unsigned char*>(text), byteLength, -1,
                                    CString::copy));
}

String stringFromUTF32(const uint32_t* text, int unitCount) {
    if (!text) return String(getNullUTF32String());
    return adopted(new CUTF32String(text, unitCount, CString::copy));
}

String stringFromWChar(const char16_t* text, int length) {
    if (!text) return String(getNullWCharString());
    // The length counts 16-bit units while the constructor takes bytes, hence the doubling. Any
    // negative length is passed as -1 rather than as a doubled negative byte count.
    return adopted(new CWCharString(text, length < 0 ? -1 : length * 2, -1, CString::copy));
}

// Both go through a zero-terminated wide copy, so the result ends at the
// first U+0000 of the decoded text.
String wcharStringFromUTF8(const char* text, int byteLength) {
    const String wide = toWCharString(stringFromUTF8(text, byteLength));
    // wide stays alive in this scope while stringFromWChar copies from the data it points to.
    return stringFromWChar(static_cast<const char16_t*>(wide.getData()));
}

String wcharStringFromUTF16(const void* text, int byteLength) {
    const String wide = toWCharString(stringFromUTF16(text, byteLength));
    return stringFromWChar(static_cast<const char16_t*>(wide.getData()));
}

String toCPString(const String& s) {
    return convert<CCPString>(s, ENCODING_CODE_PAGE, &getNullCPString, true);
}
String toLatin1String(const String& s) {
    return convert<CLatin1String>(s, ENCODING_LATIN1, &getNullLatin1String, true);
}
String toUTF8String(const String& s) {
    return convert<CUTF8String>(s, ENCODING_UTF8, &getNullString, true);
}
String toUTF16String(const String& s) {
    return convert<CUTF16String>(s, ENCODING_UTF16, &getNullUTF16String, true);
}
// Wide strings are tested against the UTF-16 encoding id, so any string with that encoding, not
// only a CWCharString, is returned shared.
String toWCharString(const String& s) {
    return convert<CWCharString>(s, ENCODING_UTF16, &getNullWCharString, true);
}

String toCPEncoding(const String& s) {
    return convert<CCPString>(s, ENCODING_CODE_PAGE, &getNullCPString, false);
}
String toLatin1Encoding(const String& s) {
    return convert<CLatin1String>(s, ENCODING_LATIN1, &getNullLatin1String, false);
}
String toUTF8Encoding(const String& s) {
    return convert<CUTF8String>(s, ENCODING_UTF8, &getNullString, false);
}
String toUTF16Encoding(const String& s) {
    return convert<CUTF16String>(s, ENCODING_UTF16, &getNullUTF16String, false);
}
String toWCharEncoding(const String& s) {
    return convert<CWCharString>(s, ENCODING_UTF16, &getNullWCharString, false);
}
String toUTF32Encoding(const String& s) {
    // UTF-32 is offered only in this form, which does not ask for a terminator.
    return convert<CUTF32String>(s, ENCODING_UTF32, &getNullUTF32String, false);
}

// These pass CString::adopt where the stringFrom functions pass CString::copy. The CP and wide
// forms give -1 for the byte length.
String adoptCPString(char* text) {
    return adopted(new CCPString(text, -1, -1, CString::adopt));
}

String adoptWCharString(char16_t* text) {
    return adopted(new CWCharString(text, -1, -1, CString::adopt));
}

String adoptUTF8String(char* text, int byteLength) {
    return adopted(new CUTF8String(reinterpret_cast<const unsigned char*>(text), byteLength, -1,
                                   CString::adopt));
}

// Passes CString::wrap, with length doubled to a byte count and also given as the character count.
String wrapWCharString(const char16_t* text, int length) {
    return adopted(new CWCharString(text, length * 2, length, CString::wrap));
}

} // namespace peru
