#pragma once
// The target text of a symbolic link, read whole however long it is.

#include "peru/String.h"

namespace peru::win32 {

// The null string when the link cannot be read.
String readLinkTarget(const char* linkPath);

} // namespace peru::win32
