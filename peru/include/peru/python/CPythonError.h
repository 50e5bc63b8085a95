#pragma once
// The error of the embedded Python interpreter, titled "CPythonError".

#include "peru/CError.h"

namespace peru::python {

class CPythonError : public CError {
public:
    explicit CPythonError(const String& message);
    CPythonError(const CPythonError& other) = default;
};

} // namespace peru::python
