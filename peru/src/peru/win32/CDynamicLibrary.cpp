/*
 * Holds either a module of the built-in Windows layer or a handle from dlopen, never both, and
 * resolves symbols through whichever is set. A library with neither counts as not loaded.
 */
#include "peru/win32/CDynamicLibrary.h"

#include <dlfcn.h>

#include <win32/virtualModules.h>

#include "peru/win32/libraryFileNames.h"
#include "pathText.h"

namespace peru::win32 {

CDynamicLibrary::CDynamicLibrary(const String& name) {
    if (name->isNull()) return;
    // Libraries our own Windows layer provides are not files.
    m_virtualModule = win32core::findVirtualModule(toWide(name).c_str());
    if (m_virtualModule) return;
    // Candidates are tried in order and the first that loads wins. RTLD_NOW makes a file with
    // unresolved symbols fail here, so the next candidate is tried.
    for (const std::string& file : libraryFileCandidates(toUtf8(name), programFolder())) {
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return;
    }
}

CDynamicLibrary::CDynamicLibrary(HMODULE handle) {
    if (win32core::isVirtualModule(handle)) {
        m_virtualModule = handle;
    } else {
        m_handle = handle;
    }
}

CDynamicLibrary::~CDynamicLibrary() {
    // Only dlopen handles are closed, including one passed to the HMODULE constructor; virtual
    // modules are left alone.
    if (m_handle) dlclose(m_handle);
}

IDynamicLibrary::FunctionPointer CDynamicLibrary::getSymbol(const String& name) {
    if (name->isNull()) return nullptr;
    if (m_virtualModule) return win32core::getVirtualExport(m_virtualModule, toUtf8(name).c_str());
    if (!m_handle) return nullptr;
    void* address = dlsym(m_handle, toUtf8(name).c_str());
    return reinterpret_cast<FunctionPointer>(address);
}

bool CDynamicLibrary::isLoaded() { return m_handle != nullptr || m_virtualModule != nullptr; }

HMODULE CDynamicLibrary::getHandle() { return m_virtualModule ? m_virtualModule : static_cast<HMODULE>(m_handle); }

} // namespace peru::win32
