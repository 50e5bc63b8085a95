#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vlmx::engine {

// The text form of a value in a project file: printable ASCII stays, every
// other byte and "%" become "%" and two upper-case hexadecimal digits.
std::string percentEncoded(std::string_view bytes);

// The bytes of such a text; nothing when it holds a character outside
// printable ASCII, a "%" without two hexadecimal digits after it, or a
// decoded NUL.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace vlmx::engine
