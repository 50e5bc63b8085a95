#pragma once
// Reading and writing "key=value" lines under "[section]" headers with the
// private-profile behaviour the recorder library relies on: sections and keys
// compare without case, values lose the blanks around them and one pair of
// enclosing quotes, a write replaces the first value of its key or adds the
// key (and the section) at the end of the section (and of the file), and
// every other line stays as it was. A write goes to a temporary name and is
// renamed over the file, creating its folder when needed.

#include <optional>
#include <string>

namespace drive_commands {

// nullopt when the file, the section or the key is missing.
std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section, const std::string& key);
// False when the file could not be written.
bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace drive_commands
