#pragma once
// Names and paths made acceptable to Windows-style file systems (FAT and
// Joliet targets too): control characters and <>:"/\|?* are replaced.

#include "peru/String.h"

namespace peru::win32 {

// Each invalid character becomes the replacement; a null replacement writes
// its UTF-8 bytes as %XX, an empty one drops it. Leading and trailing blanks
// are removed.
String makeValidFileNameText(const String& name, const String& replacement);
// As above but "/" stays, and with keepDriveColon a ":" at index 1 (index 2
// after a leading "/").
String makeValidPathText(const String& path, const String& replacement, bool keepDriveColon);

} // namespace peru::win32
