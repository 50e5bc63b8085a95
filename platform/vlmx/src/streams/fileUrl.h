#pragma once
#include <optional>
#include <string>

namespace vlmx::engine {

// The "file:" URLs of the engine's locators, in the form the file-system
// builder composes them: "file://", an optional host ("localhost" or empty),
// then the path, with bytes other than letters, digits and "-._~/:" written as
// "%" and two hexadecimal digits.

// The UTF-8 path of a file URL; nothing when the text is not a local file URL
// or escapes a "%" badly or decodes to a NUL byte.
std::optional<std::string> pathFromFileUrl(const std::string& url);

// The local path of a "file:" URL or of an absolute path; nothing for any
// other text.
std::optional<std::string> localPathFromText(const std::string& text);

// The escaped form of a name or path, for appending to a URL.
std::string escapeUrlPath(const std::string& path);

}  // namespace vlmx::engine
