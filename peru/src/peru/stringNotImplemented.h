#pragma once
// String operations whose bodies are not written yet report themselves with
// CMethodNotImplementedError naming the operation.

#include "peru/CMethodNotImplementedError.h"
#include "peru/CString.h"

namespace peru {

[[noreturn]] inline void throwStringOperationNotImplemented(const CString* string,
                                                            const char* operation) {
    throw CMethodNotImplementedError(String(operation), string);
}

} // namespace peru
