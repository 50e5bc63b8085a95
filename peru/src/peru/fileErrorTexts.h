#pragma once
// Shared pieces of the file errors' messages.

#include "peru/IURI.h"
#include "peru/String.h"

namespace peru {

// The file-system path a file error names for the URI: the decoded path of a
// "file" URI, the URI's full text for any other scheme.
String fileErrorPath(const IURI& uri);

// The localised text of the key with every "%FILE%" replaced by the URI's path.
String localizeFileMessage(const char* key, const char* defaultText, const IURI& uri);

} // namespace peru
