/*
 * Binds the engine library's exported functions by the names in vlmx::kEntryPointNames, keeping
 * one slot per name in the table's order, and judges whether the set found is usable. IndexOf maps
 * a name to its slot and throws on a name that is not in the table.
 */
#include "vexcda/app/CEngineEntryPoints.h"

#include <stdexcept>

#include "peru/stringConv.h"

namespace vexcda {

size_t CEngineEntryPoints::IndexOf(const char* name) {
    for (size_t i = 0; i < vlmx::kEntryPointNames.size(); ++i) {
        if (std::strcmp(vlmx::kEntryPointNames[i].name, name) == 0) return i;
    }
    throw std::invalid_argument(std::string("no engine entry point ") + name);
}

void CEngineEntryPoints::Bind(peru::IDynamicLibrary* library) {
    // Every slot is cleared first, so a null library leaves all entries null and a rebind drops
    // symbols from the previous library.
    m_functions.fill(nullptr);
    m_lookedUp.clear();
    if (!library) return;
    for (size_t i = 0; i < vlmx::kEntryPointNames.size(); ++i) {
        const char* name = vlmx::kEntryPointNames[i].name;
        m_lookedUp.push_back(name);
        m_functions[i] = library->getSymbol(peru::stringFromCP(name));
    }
}

// Complete means every required entry was found and at least one eitherManager entry was found.
// Optional entries don't count, so a table without eitherManager entries is never complete.
bool CEngineEntryPoints::IsComplete() const {
    bool anyManager = false;
    for (size_t i = 0; i < vlmx::kEntryPointNames.size(); ++i) {
        switch (vlmx::kEntryPointNames[i].binding) {
        case vlmx::EntryPointBinding::required:
            if (!m_functions[i]) return false;
            break;
        case vlmx::EntryPointBinding::eitherManager:
            anyManager = anyManager || m_functions[i];
            break;
        case vlmx::EntryPointBinding::optional:
            break;
        }
    }
    return anyManager;
}

} // namespace vexcda
