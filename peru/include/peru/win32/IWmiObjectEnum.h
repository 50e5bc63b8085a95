#pragma once
// The instances a WMI query returned, fetched one at a time.

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/win32/IWmiObject.h"

namespace peru::win32 {

class IWmiObjectEnum : public virtual IBase {
public:
    // WMI_S_OK with the next instance, WMI_S_FALSE (and null) at the end, or
    // a failure code.
    virtual HRESULT next(P<IWmiObject> &object) = 0;
};

} // namespace peru::win32
