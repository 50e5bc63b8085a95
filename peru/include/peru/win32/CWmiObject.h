#pragma once
// A WMI instance held as a list of named property values; the local WMI
// provider answers with these, and tests build them by hand.

#include <utility>
#include <vector>

#include "peru/CObject.h"
#include "peru/win32/IWmiObject.h"

namespace peru::win32 {

class CWmiObject : public CObject, public IWmiObject {
public:
    // Sets or replaces a property; names compare ignoring case, as in WMI.
    void set(const String &name, const WmiVariant &value);
    HRESULT get(const String &name, WmiVariant &value) override;

private:
    std::vector<std::pair<String, WmiVariant>> m_properties;
};

} // namespace peru::win32
