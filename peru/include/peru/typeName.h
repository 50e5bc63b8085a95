#pragma once
// Readable class names as run-time type information gives them on Windows:
// the kind word, a blank and the fully qualified name ("class peru::CArray").

#include <string>
#include <typeinfo>

namespace peru {

std::string readableTypeName(const std::type_info& type);

} // namespace peru
