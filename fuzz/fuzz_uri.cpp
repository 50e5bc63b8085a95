// Feeds arbitrary UTF-8 text to the URI parser and every operation that works
// on a parsed URI: parsing, the text forms, the derived path components,
// resolution, relativization, the parent and the query parameters. A NUL in
// the decoded path must have been written as one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/IConstArray.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace {

std::u16string wideText(const peru::String& text) {
    if (text->isNull()) return std::u16string();
    const peru::String wide = peru::toWCharEncoding(text);
    if (wide->getByteLength() <= 0) return std::u16string();
    return std::u16string(static_cast<const char16_t*>(wide.getData()),
                          static_cast<size_t>(wide->getByteLength() / 2));
}

size_t occurrences(const std::u16string& text, const std::u16string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

} // namespace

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

    // Only a NUL written as such or as "%00" decodes to a NUL; an over-long
    // form ("%C0%80", "%E0%80%80") never does.
    const std::u16string rawPath = wideText(reference->getRawPath());
    const std::u16string path = wideText(reference->getPath());
    const size_t written = static_cast<size_t>(std::count(rawPath.begin(), rawPath.end(), u'\0')) +
                           occurrences(rawPath, u"%00");
    if (static_cast<size_t>(std::count(path.begin(), path.end(), u'\0')) > written) std::abort();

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
