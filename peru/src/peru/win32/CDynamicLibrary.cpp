#include "peru/win32/CDynamicLibrary.h"

#include <dlfcn.h>

#include "libraryFileNames.h"
#include "pathText.h"

namespace peru::win32 {

CDynamicLibrary::CDynamicLibrary(const String& name) {
    if (name->isNull()) return;
    for (const std::string& file : libraryFileCandidates(toUtf8(name), programFolder())) {
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return;
    }
}

CDynamicLibrary::CDynamicLibrary(HMODULE handle) : m_handle(handle) {}

CDynamicLibrary::~CDynamicLibrary() {
    if (m_handle) dlclose(m_handle);
}

IDynamicLibrary::FunctionPointer CDynamicLibrary::getSymbol(const String& name) {
    if (!m_handle || name->isNull()) return nullptr;
    void* address = dlsym(m_handle, toUtf8(name).c_str());
    return reinterpret_cast<FunctionPointer>(address);
}

bool CDynamicLibrary::isLoaded() { return m_handle != nullptr; }

HMODULE CDynamicLibrary::getHandle() { return static_cast<HMODULE>(m_handle); }

} // namespace peru::win32
