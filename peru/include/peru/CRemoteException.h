#pragma once
// The error of the remote-call layer: the title and message an operation in
// another process failed with, or those of a local error met while calling.

#include "peru/CException.h"

namespace peru {

class CRemoteException : public CException {
public:
    CRemoteException(const String& message, const String& title);
    // Takes the texts of another error; the concrete class is not kept.
    explicit CRemoteException(const CException& other);
    CRemoteException(const CRemoteException& other) = default;
};

} // namespace peru
