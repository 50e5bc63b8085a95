#include "vexcda/app/listFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "peru/utfConversion.h"

namespace vexcda {

namespace {

bool isBelow(const std::filesystem::path& folder, const std::filesystem::path& base) {
    auto inner = folder.begin();
    for (auto part = base.begin(); part != base.end(); ++part, ++inner) {
        if (part->empty()) continue;
        if (inner == folder.end() || *inner != *part) return false;
    }
    return true;
}

} // namespace

bool ReadListFile(const std::u16string& path, std::vector<std::u16string>& entries) {
    std::ifstream in(peru::wstringToUtf8(path), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
    const bool swapped = static_cast<unsigned char>(bytes[0]) == 0xFE;
    std::u16string line;
    auto flush = [&] {
        const size_t begin = line.find_first_not_of(u" \t\r");
        if (begin != std::u16string::npos) entries.push_back(line.substr(begin, line.find_last_not_of(u" \t\r") - begin + 1));
        line.clear();
    };
    for (size_t i = 2; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[swapped ? i + 1 : i]);
        const auto high = static_cast<unsigned char>(bytes[swapped ? i : i + 1]);
        const char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (unit == u'\n') {
            flush();
        } else {
            line.push_back(unit);
        }
    }
    flush();
    return true;
}

bool IsOwnListFile(const std::u16string& path) {
    const std::filesystem::path file(peru::wstringToUtf8(path));
    struct stat status {};
    if (file.empty() || lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::absolute(file).parent_path(), error);
    if (error) return false;
    const std::filesystem::path temporary = std::filesystem::canonical(std::filesystem::temp_directory_path(error), error);
    if (error) return false;
    return isBelow(folder, temporary);
}

bool DeleteListFileIfOurs(const std::u16string& path) {
    if (!IsOwnListFile(path)) return false;
    return unlink(peru::wstringToUtf8(path).c_str()) == 0;
}

} // namespace vexcda
