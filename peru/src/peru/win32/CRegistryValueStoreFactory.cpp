/*
 * Turns a URI with the "registry" scheme into a registry-backed value store. The URI path is split
 * at its first '/'. The part before it must name one of the four root keys, and the rest becomes a
 * subkey path with backslashes. For example, "HKEY_CURRENT_USER/Software/App" opens root
 * HKEY_CURRENT_USER with subkey "Software\App".
 */
#include "peru/win32/CRegistryValueStoreFactory.h"

#include <algorithm>
#include <string>

#include <registry/registry.h>

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CRegistryValueStore.h"

namespace peru::win32 {

namespace {

// Matches the whole name against the four root key names and returns nullptr for anything else,
// which createValueStore turns into a CError.
HKEY rootKeyOf(const String& name) {
    struct Root {
        const char* name;
        HKEY key;
    };
    const Root roots[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
    };
    for (const Root& root : roots) {
        if (name == String(root.name)) return root.key;
    }
    return nullptr;
}

} // namespace

P<IValueStore> CRegistryValueStoreFactory::createValueStore(const P<IURI>& uri,
                                                            int32_t accessMode) {
    // Returns nullptr rather than throwing for a null URI or a foreign scheme, so callers can try
    // other factories.
    if (!uri || !uri->isScheme("registry")) return nullptr;
    const String path = toWCharString(uri->hasPath() ? uri->getPath() : String(""));
    const std::u16string text(static_cast<const char16_t*>(path.getData()),
                              static_cast<size_t>(path->getByteLength()) / sizeof(char16_t));
    // With no '/', separator is npos, so std::min below takes the whole text as the root name and
    // the subkey stays empty, opening the root key itself.
    const size_t separator = text.find(u'/');
    std::u16string subKeyPath =
        separator == std::u16string::npos ? std::u16string() : text.substr(separator + 1);
    std::replace(subKeyPath.begin(), subKeyPath.end(), u'/', u'\\');
    const String rootName =
        stringFromWChar(text.data(), static_cast<int>(std::min(separator, text.size())));
    HKEY root = rootKeyOf(rootName);
    if (!root) throw CError(String("Unknown registry base key: ") + rootName);
    return createObject<CRegistryValueStore>("CRegistryValueStoreFactory", __LINE__, root,
                                             stringFromWChar(subKeyPath.data(),
                                                             int(subKeyPath.size())),
                                             accessMode, uint8_t(0));
}

} // namespace peru::win32
