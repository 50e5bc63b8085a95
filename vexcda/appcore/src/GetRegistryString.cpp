/*
 * Reads a text value from the product key, or its named subsection, under the current-user hive
 * first and then local machine, returning the default when neither holds it.
 */
#include "vexcda/appcore/GetRegistryString.h"

#include <registry/registry.h>

#include "vexcda/services/productKey.h"
#include "vexcda/services/registryText.h"

CString GetRegistryString(LPCWSTR section, LPCWSTR value, const CString& defaultValue) {
    CString keyPath(PRODUCT_REGISTRY_KEY);
    if (section && *section) keyPath += CString(u"\\") + section;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const CString text = ReadRegistryText(root, keyPath, value);
        // An empty value counts as missing, so an empty user value falls through to the machine
        // value.
        if (!text.IsEmpty()) return text;
    }
    return defaultValue;
}
