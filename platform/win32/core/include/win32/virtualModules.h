#pragma once
// Windows libraries that our own layers provide: "user32", "uxtheme",
// "msimg32" and the like are not files here, so the framework's library
// loader asks this table before it looks for a shared object. The layer that
// defines a module's functions registers the module; a module registered
// twice gains the new exports.

#include <initializer_list>
#include <utility>

#include <win32/types.h>

namespace win32core {

using ExportedFunction = void (*)();

struct VirtualExport {
    const char* name;
    ExportedFunction function;
};

// name is the library's base name without ".dll" ("msimg32").
void registerVirtualModule(const char* name, std::initializer_list<VirtualExport> exports);
// The module a bare library name ("msimg32.dll", "MSIMG32", "uxtheme.DLL")
// names; null when none (names with a folder never match).
HMODULE findVirtualModule(LPCWSTR libraryName);
// Null for an unknown module or name.
ExportedFunction getVirtualExport(HMODULE module, const char* name);
bool isVirtualModule(HMODULE module);

} // namespace win32core
