/*
 * Reads a UTF-16 text file into a list of trimmed, non-empty lines, one path name per line. Load
 * decodes the bytes as little-endian or, after a swapped byte-order mark, big-endian units. It
 * then splits them on newlines, skips lines that contain NUL, and keeps the result for Entry and
 * Count.
 */
#include "vexcda/services/CPathnameListFile.h"

#include <fstream>
#include <iterator>
#include <string>

#include "vexcda/services/textConversion.h"

namespace {

constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;
constexpr char16_t SWAPPED_BYTE_ORDER_MARK = 0xFFFE;

// Pairs bytes as little-endian units and drops an odd trailing byte. A leading FFFE means the file
// is big-endian, so every unit is byte-swapped, after which the mark reads FEFF and is removed.
std::u16string decodeUnits(const std::string& bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    if (units.empty()) return units;
    if (units[0] == SWAPPED_BYTE_ORDER_MARK) {
        for (char16_t& unit : units) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    }
    if (units[0] == BYTE_ORDER_MARK) units.erase(0, 1);
    return units;
}

} // namespace

bool CPathnameListFile::Load(const CString& path) {
    m_entries.clear();
    std::ifstream in(ToUtf8(path), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    const std::u16string units = decodeUnits(bytes);
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(u'\n', start);
        // The last line needs no terminating newline.
        if (end == std::u16string::npos) end = units.size();
        const std::u16string raw = units.substr(start, end - start);
        start = end + 1;
        // A line holding a NUL unit is dropped whole, as if it were not a path.
        if (raw.find(u'\0') != std::u16string::npos) continue;
        CString line(raw);
        line.Trim();
        if (!line.IsEmpty()) m_entries.push_back(line);
    }
    return true;
}

CString CPathnameListFile::Entry(int index) const {
    // An out-of-range index gives an empty string rather than failing.
    if (index < 0 || index >= Count()) return CString();
    return m_entries[static_cast<size_t>(index)];
}
