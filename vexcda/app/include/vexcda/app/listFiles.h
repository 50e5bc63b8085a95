#pragma once
// The list files other programs hand to "-audiocd" and "-datacd": UTF-16
// text, one path a line. The callers write them into the temporary folder,
// and the program deletes them after reading; a path given by mistake (a
// user's own file elsewhere, a link) is read but never deleted.

#include <string>
#include <vector>

namespace vexcda {

// The entries of the list; false when the file cannot be read.
bool ReadListFile(const std::u16string& path, std::vector<std::u16string>& entries);
// True when the path is a regular file (not a symbolic link) whose folder is
// the temporary folder or lies below it.
bool IsOwnListFile(const std::u16string& path);
// Deletes the list file when IsOwnListFile; true when it was deleted.
bool DeleteListFileIfOurs(const std::u16string& path);

} // namespace vexcda
