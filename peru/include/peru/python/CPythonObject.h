#pragma once
// A reference to a Python object, such as a module from importModule, held
// as a framework object. The last framework reference gives the Python
// reference back under the interpreter's lock. Python's own headers stay
// inside the library; _object is the struct behind Python's PyObject.

#include "peru/CObject.h"

struct _object;

namespace peru::python {

class CPythonObject : public CObject {
public:
    // Takes over one reference the caller owns (not null).
    explicit CPythonObject(_object* object);
    ~CPythonObject() override;
    CPythonObject(const CPythonObject&) = delete;
    CPythonObject& operator=(const CPythonObject&) = delete;

    // Borrowed; use it only while holding the interpreter's lock.
    _object* get() const { return m_object; }

private:
    _object* const m_object;
};

} // namespace peru::python
