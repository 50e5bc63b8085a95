#pragma once
// A connected WMI namespace that runs queries.

#include <cstdint>

#include <win32/types.h>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/IWmiObjectEnum.h"

namespace peru::win32 {

class IWmiServices : public virtual IBase {
public:
    // The result enumeration goes to result on success; it is untouched on
    // failure.
    virtual HRESULT execQuery(const String &language, const String &query, int32_t flags,
                              P<IWmiObjectEnum> &result) = 0;
};

} // namespace peru::win32
