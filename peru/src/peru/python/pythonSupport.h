#pragma once
// What the interpreter's operations share: owned Python references, the
// interpreter's lock as a scope, the printing of a pending Python error, and
// the mapping between variants and Python values. Python's headers are
// included here and in the sources of this folder only.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>

#include "peru/IVariant.h"
#include "peru/P.h"

namespace peru::python {

struct PyDecRef {
    void operator()(PyObject* object) const { Py_XDECREF(object); }
};
// One owned reference; null when the call that made it failed.
using PyRef = std::unique_ptr<PyObject, PyDecRef>;

// Holds the interpreter's lock for the scope, from any thread.
class CGilLock {
public:
    CGilLock() : m_state(PyGILState_Ensure()) {}
    ~CGilLock() { PyGILState_Release(m_state); }
    CGilLock(const CGilLock&) = delete;
    CGilLock& operator=(const CGilLock&) = delete;

private:
    PyGILState_STATE m_state;
};

// Prints the pending Python error, if any, with its traceback to the log
// (component "peru.python") and to stderr, and clears it. Unlike
// PyErr_Print it never ends the process on SystemExit.
void printPythonError();

// A new reference to the Python value of the variant; raises CPythonError
// "could not map variant type to native python type" for kinds without one
// and for containers nested too deeply.
PyRef toPython(const IVariant* value);

// The variant of a Python value; see IPythonInterpreter::callFunction.
P<IVariant> fromPython(PyObject* value);

} // namespace peru::python
