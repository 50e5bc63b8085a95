#pragma once
// Undoable deletion: moves a file or folder into the user's trash as the
// freedesktop.org trash specification describes (the home trash when the
// item is on the same file system, else the volume's own ".Trash-<uid>"),
// so file managers can restore it.

#include <string>

namespace peru::win32 {

// 0 on success, else the errno value; the item stays where it was then.
int moveToTrash(const std::string& path);

} // namespace peru::win32
