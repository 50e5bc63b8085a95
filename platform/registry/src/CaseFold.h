#pragma once
// Case-insensitive comparison of registry names, as Windows does it: each UTF-16
// unit is upper-cased on its own. The mapping comes from the C.UTF-8 locale
// object, so it does not change when a toolkit calls setlocale.

#include <string>
#include <string_view>

class CaseFold {
public:
    static char16_t upper(char16_t unit);
    static std::u16string fold(std::u16string_view name);
    static bool equal(std::u16string_view a, std::u16string_view b);
};
