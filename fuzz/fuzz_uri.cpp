// Feeds arbitrary UTF-8 text to the URI parser and every operation that works
// on a parsed URI: parsing, the text forms, the derived path components,
// resolution, relativization, the parent and the query parameters.

#include <cstddef>
#include <cstdint>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/IConstArray.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace peru;
    if (size > 4096) return 0;
    // The first half is the reference, the rest the base.
    const size_t split = size / 2;
    const String referenceText =
        stringFromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(split));
    const String baseText = stringFromUTF8(reinterpret_cast<const char*>(data + split),
                                           static_cast<int>(size - split));
    const P<CURI> base = createObject<CURI>(__FILE__, __LINE__, baseText);
    const P<CURI> reference = createObject<CURI>(__FILE__, __LINE__, referenceText);

    const String text = reference->toString();
    const P<CURI> reparsed = createObject<CURI>(__FILE__, __LINE__, text);
    (void)reparsed->toASCIIString();
    (void)reference->toUTF8String();
    (void)reference->getQueryParameters();
    (void)reference->getQueryParameter(String("a"));
    (void)reference->isExtension(String(".txt"));
    try {
        if (P<IURI> parent = reference->getParent()) (void)parent->toString();
        (void)reference->getFolder();
    } catch (const CException&) {
    }
    CURI resolved(*base, *reference);
    (void)resolved.toString();
    CURI relative(*reference);
    relative.relativize(*base);
    (void)relative.toString();
    return 0;
}
