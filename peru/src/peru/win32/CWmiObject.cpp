/*
 * Keeps a WMI-style object as an ordered list of name/value properties, searched linearly with
 * case-insensitive names. set replaces the first match or appends a new property. get copies the
 * first match out, or returns WMI_E_NOT_FOUND and leaves value untouched.
 */
#include "peru/win32/CWmiObject.h"

#include "peru/win32/wmiResults.h"

namespace peru::win32 {

void CWmiObject::set(const String &name, const WmiVariant &value) {
    for (auto &property : m_properties) {
        if (property.first->equalsIgnoreCase(name, 0, -1)) {
            property.second = value;
            return;
        }
    }
    m_properties.emplace_back(name, value);
}

HRESULT CWmiObject::get(const String &name, WmiVariant &value) {
    for (const auto &property : m_properties) {
        if (property.first->equalsIgnoreCase(name, 0, -1)) {
            value = property.second;
            return WMI_S_OK;
        }
    }
    return WMI_E_NOT_FOUND;
}

} // namespace peru::win32
