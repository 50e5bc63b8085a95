#pragma once
// Checks registry names and splits a subkey path at its "\" separators, with the
// limits of Windows: key names of 1 to 255 units, value names up to 16,383 units,
// at most 512 levels. Control characters and unpaired surrogates are refused,
// because the hive file could not hold them as text.

#include <win32/types.h>

#include <string>
#include <string_view>
#include <vector>

class KeyPath {
public:
    static constexpr std::size_t maxKeyName = 255;
    static constexpr std::size_t maxValueName = 16383;
    static constexpr std::size_t maxDepth = 512;

    static bool isValidKeyName(std::u16string_view name);
    static bool isValidValueName(std::u16string_view name);

    // One trailing "\" is allowed; a leading one or an empty level gives
    // ERROR_BAD_PATHNAME, a bad name ERROR_INVALID_PARAMETER.
    static DWORD split(std::u16string_view path, std::vector<std::u16string>& levels);

private:
    static bool hasOnlyTextUnits(std::u16string_view name);
};
