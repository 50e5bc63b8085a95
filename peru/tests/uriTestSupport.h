#pragma once
// Test helpers for URIs: a String as UTF-8 std::string, "<null>" for null.

#include <string>

#include "peru/String.h"
#include "peru/stringConv.h"

namespace peru::test {

inline std::string show(const String& text) {
    if (text->isNull()) return "<null>";
    const String utf8 = toUTF8Encoding(text);
    if (utf8->getByteLength() == 0) return std::string();
    return std::string(static_cast<const char*>(utf8.getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

inline String utf8(const std::string& text) {
    return stringFromUTF8(text.data(), static_cast<int>(text.size()));
}

} // namespace peru::test
