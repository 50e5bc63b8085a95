#include "peru/typeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace peru {

// The Itanium ABI keeps no class/struct distinction, so every name gets the
// kind word "class", as most framework types are classes.
std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    return "class " + name;
}

} // namespace peru
