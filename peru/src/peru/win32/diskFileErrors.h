#pragma once
// How the disk streams report failing system calls: a missing file or folder
// as CFileNotFoundError, refused access as CFileAccessDeniedError, anything
// else as the Win32 error of the errno value, with its description.

#include <string>

#include "peru/IURI.h"

namespace peru::win32 {

[[noreturn]] void throwDiskOpenError(int errnoValue, const IURI& uri);
[[noreturn]] void throwSystemError(int errnoValue);

// The file name for the system of a "file" URI or a URI without scheme; an
// empty string when the URI names no local file (see localPathOf). A NUL in
// the path raises CURIFormatError.
std::string diskPathOf(const IURI& uri);

} // namespace peru::win32
