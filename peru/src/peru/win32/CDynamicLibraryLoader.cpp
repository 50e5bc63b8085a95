/*
 * Loads libraries by name, returning null instead of a library that failed to load, and installs a
 * CDynamicLibraryLoader as the global IDynamicLibraryLoader.
 */
#include "peru/win32/CDynamicLibraryLoader.h"

#include "peru/createObject.h"
#include "peru/win32/CDynamicLibrary.h"

namespace peru::win32 {

P<IDynamicLibrary> CDynamicLibraryLoader::load(const String& name) {
    P<CDynamicLibrary> library = createObject<CDynamicLibrary>("CDynamicLibraryLoader", __LINE__, name);
    if (!library->isLoaded()) return nullptr;
    return library;
}

} // namespace peru::win32

namespace peru {

template <>
P<IDynamicLibraryLoader>& createGlobalObject<IDynamicLibraryLoader>(P<IDynamicLibraryLoader>& object) {
    object = createObject<win32::CDynamicLibraryLoader>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
