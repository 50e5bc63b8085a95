/*
 * Builds an out-of-memory exception, with a default message when the given one is null.
 */
#include "peru/COutOfmemoryException.h"

namespace peru {

COutOfmemoryException::COutOfmemoryException(const String& message)
    : CException(message->isNull() ? String("Unspecified error") : message, String("OutOfMemory")) {}

} // namespace peru
