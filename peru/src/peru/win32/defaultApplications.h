#pragma once
// The desktop's default application for a file, after the freedesktop MIME
// application rules: the file's MIME type from its extension, the first
// usable entry for that type in the mimeapps.list and defaults.list files of
// the XDG folders, and the program named by that entry's Exec line.

#include <string>

namespace peru::win32 {

// The absolute path of the program that opens the file, or "" when no
// application is registered for its type or the program cannot be found.
std::string findOpeningProgram(const std::string& filePath);

} // namespace peru::win32
