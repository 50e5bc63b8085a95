#pragma once
// The error of a failed COM call: the message names the HRESULT and, for a
// Win32 failure code, adds the system's description of the Windows error.

#include <win32/types.h>

#include "peru/CException.h"

namespace peru::win32 {

class CHResultException : public CException {
public:
    explicit CHResultException(HRESULT result);
};

} // namespace peru::win32
