#pragma once
// Helpers shared by the system object's file operations: the "file" URI
// test, the local path of a URI, and the failure texts with placeholders.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "peru/IURI.h"
#include "peru/String.h"

namespace peru::win32 {

bool isFileURI(const IURI* uri);

// Replaces each placeholder by its value in one pass, so a value that
// contains another placeholder's name stays as it is.
String fillPlaceholders(const String& text, std::initializer_list<std::pair<const char*, String>> values);

// The localised text of the key with the placeholders filled.
String localizedText(const char* key, const char* defaultText,
                     std::initializer_list<std::pair<const char*, String>> values);

} // namespace peru::win32
