/*
 * Creates an exception from a message and title, or copies both from another exception.
 */
#include "peru/CRemoteException.h"

namespace peru {

CRemoteException::CRemoteException(const String& message, const String& title)
    : CException(message, title) {}

// Only the message and title are carried over from the other exception.
CRemoteException::CRemoteException(const CException& other)
    : CException(other.getMessage(), other.getTitle()) {}

} // namespace peru
