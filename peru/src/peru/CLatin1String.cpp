/*
 * Builds strings whose characters are read through the shared Latin-1 encoding object; create
 * makes one from an existing IString and returns it in a counted pointer.
 */
#include "peru/CLatin1String.h"

#include "peru/CLatin1CharEncoding.h"

namespace peru {

CLatin1String::CLatin1String(const char* text, int length, int ownership)
    : CString(text, length, length, length == -1, getLatin1CharEncoding().get(), ownership) {}

CLatin1String::CLatin1String(const IString* source)
    : CString(source, getLatin1CharEncoding().get()) {}

P<CLatin1String> CLatin1String::create(const char*, int, const IString* source) {
    return P<CLatin1String>(new CLatin1String(source), adoptRef);
}

} // namespace peru
