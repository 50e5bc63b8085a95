#include "peru/String.h"

#include "peru/CCPString.h"
#include "peru/CLatin1String.h"
#include "peru/CUTF16String.h"
#include "peru/CUTF32String.h"
#include "peru/CUTF8String.h"
#include "peru/CWCharString.h"
#include "peru/TNullString.h"
#include "peru/getGlobalObject.h"

namespace peru {

namespace {

// Each shared string is a global object under its own key. The accessor keeps
// its own reference as well, so the hot path of every default String takes no
// lock; the kept object stays valid even after the factory is cleared.
template <class S>
P<IString>& createShared(P<IString>& object) {
    object = P<IString>(new S(), adoptRef);
    return object;
}

struct EmptyUTF8String : CUTF8String {
    EmptyUTF8String() : CUTF8String(reinterpret_cast<const unsigned char*>(""), -1, -1, wrap) {}
};

template <class S>
IString* sharedString() {
    static const char key = 0;
    static const P<IString> kept = getGlobalObject<IString>(&key, &createShared<S>);
    return kept.get();
}

IString* withReference(IString* string) {
    string->addRef();
    return string;
}

} // namespace

IString* getEmptyString() { return sharedString<EmptyUTF8String>(); }
IString* getNullString() { return sharedString<TNullString<unsigned char, CUTF8String>>(); }
IString* getNullWCharString() { return sharedString<TNullString<char16_t, CWCharString>>(); }
IString* getNullCPString() { return sharedString<TNullString<char, CCPString>>(); }
IString* getNullLatin1String() { return sharedString<TNullString<char, CLatin1String>>(); }
IString* getNullUTF16String() { return sharedString<TNullString<unsigned char, CUTF16String>>(); }
IString* getNullUTF32String() { return sharedString<TNullString<uint32_t, CUTF32String>>(); }

namespace detail {

IString* wrapCPLiteral(const char* literal) {
    return new CCPString(literal, -1, -1, CString::wrap);
}

IString* copyCPText(const char* text) {
    if (!text) return withReference(getNullCPString());
    return new CCPString(text, -1, -1, CString::copy);
}

IString* wrapWCharLiteral(const char16_t* literal) {
    return new CWCharString(literal, -1, -1, CString::wrap);
}

IString* copyWCharText(const char16_t* text) {
    if (!text) return withReference(getNullWCharString());
    return new CWCharString(text, -1, -1, CString::copy);
}

IString* copyUTF32Text(const uint32_t* text) {
    if (!text) return withReference(getNullUTF32String());
    return new CUTF32String(text, -1, CString::copy);
}

} // namespace detail

} // namespace peru
