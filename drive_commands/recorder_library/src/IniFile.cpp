/*
 * Reads and writes single key=value entries in INI-style text files. Both entry points load the
 * whole file as lines with CR removed and sort each line into a "[section]" header or a key line.
 * Section and key names match without regard to ASCII case. Writing replaces the first matching
 * key in place, or inserts it after the section's last non-blank line, or appends a new section at
 * the end. The whole file is then rewritten with CRLF line ends through WriteFileReplacing.
 */
#include "drive_commands/recorder_library/IniFile.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "drive_commands/recorder_library/libraryFiles.h"

namespace drive_commands {
namespace {

// Strips spaces and tabs at the front and spaces, tabs and CR at the back; an all-blank line gives
// an empty string.
std::string trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

bool equalNoCase(const std::string& first, const std::string& second) {
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); ++i) {
        const auto a = static_cast<unsigned char>(first[i]);
        const auto b = static_cast<unsigned char>(second[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// A missing or unreadable file gives no lines, so a write then starts a fresh section.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> sectionOf(const std::string& line) {
    const std::string text = trim(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    return trim(text.substr(1, text.size() - 2));
}

// The key of a "key=value" line.
std::optional<std::string> keyOf(const std::string& line) {
    // A line counts as a key line only if it has '=' and is not a header, so "[a=b]" is a section.
    const size_t equals = line.find('=');
    if (equals == std::string::npos || sectionOf(line))
        return std::nullopt;
    return trim(line.substr(0, equals));
}

// Only called on lines that contain '='. One pair of enclosing double quotes is removed, e.g. x =
// "a b" gives a b.
std::string valueOf(const std::string& line) {
    std::string value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << "\r\n";
    return WriteFileReplacing(path, text.str());
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
    bool inSection = false;
    for (const std::string& line : readLines(path)) {
        if (std::optional<std::string> name = sectionOf(line)) {
            // Every header decides whether the lines after it are searched, so a repeated section
            // with the same name is searched too.
            inSection = equalNoCase(*name, section);
            continue;
        }
        std::optional<std::string> lineKey = keyOf(line);
        if (inSection && lineKey && equalNoCase(*lineKey, key))
            return valueOf(line);
    }
    return std::nullopt;
}

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
    std::vector<std::string> lines = readLines(path);
    const std::string entry = key + "=" + value;
    bool inSection = false;
    std::optional<size_t> sectionEnd;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::optional<std::string> name = sectionOf(lines[i])) {
            // Only the first matching section is searched; the next header ends it.
            if (inSection)
                break;
            inSection = equalNoCase(*name, section);
            // If the section has no keys, the entry goes right after the header.
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        std::optional<std::string> lineKey = keyOf(lines[i]);
        if (lineKey && equalNoCase(*lineKey, key)) {
            lines[i] = entry;
            return writeLines(path, lines);
        }
        // Trailing blank lines stay after the inserted entry; e.g. "[s]", "a=1", "", "[t]" puts
        // the new key right after "a=1".
        if (!trim(lines[i]).empty())
            sectionEnd = i + 1;
    }
    if (sectionEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
    } else {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    return writeLines(path, lines);
}

}  // namespace drive_commands
