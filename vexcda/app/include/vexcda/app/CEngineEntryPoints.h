#pragma once
// The disc-writing engine's entry points, bound by name from the loaded
// library in the order of vlmx::kEntryPointNames. One of VLMX_CreateManager
// and VLMX_CreateManagerEx suffices, VLMX_Audio_CreateCDAudioStream may be
// missing (its pointer stays null); every other name is required.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "peru/IDynamicLibrary.h"
#include "vlmx/entryPointNames.h"
#include "vlmx/entryPoints.h"

namespace vexcda {

class CEngineEntryPoints {
public:
    using FunctionPointer = void (*)();

    // Looks every name up in order; a library of null binds nothing.
    void Bind(peru::IDynamicLibrary* library);
    // The names looked up, in order (what Bind asked the library for).
    const std::vector<std::string>& LookedUp() const { return m_lookedUp; }
    // True when every required name is bound and at least one manager
    // function.
    bool IsComplete() const;

    // The bound function of a name of the list, null when missing.
    template <class Function>
    Function Get(const char* name) const {
        return reinterpret_cast<Function>(m_functions[IndexOf(name)]);
    }
    // Replaces one function (the tests record calls through it).
    void Set(const char* name, FunctionPointer function) { m_functions[IndexOf(name)] = function; }

    static size_t IndexOf(const char* name);

private:
    std::array<FunctionPointer, vlmx::kEntryPointNames.size()> m_functions{};
    std::vector<std::string> m_lookedUp;
};

} // namespace vexcda
