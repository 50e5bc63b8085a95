#pragma once
// Loads the engine the way the program's start-up does: by the name
// "vlmx.dll" through the framework's library loader, then every name of the
// binding list looked up in order under the binding rules.

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

#include "peru/IDynamicLibrary.h"
#include "peru/IDynamicLibraryLoader.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "vlmx/entryPointNames.h"

namespace vlmx::test {

class CEngineBinding {
public:
    // A name such as "vlmx.dll" or a path ending in it.
    explicit CEngineBinding(const std::string& libraryName) {
        m_library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(
            peru::stringFromCP(libraryName.c_str(), static_cast<int>(libraryName.size())));
        if (!m_library)
            return;
        bool anyManager = false;
        for (const EntryPointName& entry : kEntryPointNames) {
            auto symbol = m_library->getSymbol(peru::stringFromCP(entry.name));
            if (symbol) {
                m_symbols[entry.name] = reinterpret_cast<void*>(symbol);
                anyManager = anyManager || entry.binding == EntryPointBinding::eitherManager;
            } else if (entry.binding == EntryPointBinding::required) {
                m_missing.push_back(entry.name);
            }
        }
        if (!anyManager)
            m_missing.push_back("VLMX_CreateManager or VLMX_CreateManagerEx");
    }

    bool loaded() const { return m_library != nullptr; }
    // The program starts only when nothing required is missing.
    bool bound() const { return loaded() && m_missing.empty(); }
    const std::vector<std::string>& missing() const { return m_missing; }

    template <class Function>
    Function get(const char* name) const {
        auto found = m_symbols.find(name);
        return found == m_symbols.end() ? nullptr : reinterpret_cast<Function>(found->second);
    }

    // The program never unloads the engine: keep this library in the
    // process for good, as its objects and the builder's manager pointer
    // outlive the test that loaded it.
    void keepLoaded(const std::string& path) const { dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); }

private:
    peru::P<peru::IDynamicLibrary> m_library;
    std::map<std::string, void*> m_symbols;
    std::vector<std::string> m_missing;
};

}  // namespace vlmx::test
