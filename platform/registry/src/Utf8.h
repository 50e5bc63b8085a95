#pragma once
// Strict conversions between the UTF-16 of the API and the UTF-8 of the hive
// files: ill-formed input on either side is refused, never repaired.

#include <optional>
#include <string>
#include <string_view>

class Utf8 {
public:
    // Null when the text holds an unpaired surrogate.
    static std::optional<std::string> fromUtf16(std::u16string_view text);
    // Null on bad UTF-8: stray or missing continuation bytes, overlong forms,
    // surrogates or code points above U+10FFFF.
    static std::optional<std::u16string> toUtf16(std::string_view text);
};
