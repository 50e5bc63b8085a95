#pragma once
// List files as other programs write them: UTF-16 little-endian with a
// byte-order mark, one path a line.

#include <fstream>
#include <string>
#include <vector>

#include "peru/utfConversion.h"

namespace vexcda::test {

inline void writeListFile(const std::string& path, const std::vector<std::string>& lines) {
    std::u16string text(1, u'\xFEFF');
    for (const std::string& line : lines) text += peru::utf8ToWstring(line) + u"\r\n";
    std::ofstream out(path, std::ios::binary);
    for (char16_t unit : text) {
        out.put(static_cast<char>(unit & 0xFF));
        out.put(static_cast<char>(unit >> 8));
    }
}

} // namespace vexcda::test
