/*
 * Checks key and value names unit by unit and splits a path into levels, checking each level as a
 * key name. Problems are reported as Windows error codes.
 */
#include "KeyPath.h"

#include <win32/winerror.h>

bool KeyPath::hasOnlyTextUnits(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        // DEL is refused here, but C1 units (0x80 to 0x9F) pass.
        if (unit < 0x20 || unit == 0x7F) return false;
        // A high surrogate is accepted only when a low one follows it; a lone low surrogate, or a
        // high one at the end, is refused. Example: D83D DE00 passes, but DE00 alone fails.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool KeyPath::isValidKeyName(std::u16string_view name) {
    return !name.empty() && name.size() <= maxKeyName &&
           name.find(u'\\') == std::u16string_view::npos && hasOnlyTextUnits(name);
}

bool KeyPath::isValidValueName(std::u16string_view name) {
    return name.size() <= maxValueName && hasOnlyTextUnits(name);
}

// Traces: "A\B\" loses its trailing separator and gives "A" and "B". "\A" and "A\\B" reach an
// empty level and give ERROR_BAD_PATHNAME. An empty path, or "\" on its own, gives success with no
// levels, which means the key itself.
DWORD KeyPath::split(std::u16string_view path, std::vector<std::u16string>& levels) {
    levels.clear();
    if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    if (path.empty()) return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find(u'\\', start);
        const std::u16string_view level =
            path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos
                                                                : end - start);
        if (level.empty()) return ERROR_BAD_PATHNAME;
        // The depth check runs before the push, so a path of 513 levels fails on its last one.
        if (!isValidKeyName(level) || levels.size() >= maxDepth) return ERROR_INVALID_PARAMETER;
        levels.emplace_back(level);
        if (end == std::u16string_view::npos) return ERROR_SUCCESS;
        start = end + 1;
    }
}
