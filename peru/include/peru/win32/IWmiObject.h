#pragma once
// One instance that a WMI query returned: its properties by name.

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/String.h"
#include "peru/win32/WmiVariant.h"

namespace peru::win32 {

class IWmiObject : public virtual IBase {
public:
    // WMI_S_OK with the value, or WMI_E_NOT_FOUND for a property the class
    // does not have.
    virtual HRESULT get(const String &name, WmiVariant &value) = 0;
};

} // namespace peru::win32
