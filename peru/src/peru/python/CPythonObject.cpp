#include "pythonSupport.h"

#include "peru/python/CPythonObject.h"

namespace peru::python {

CPythonObject::CPythonObject(PyObject* object) : m_object(object) {}

CPythonObject::~CPythonObject() {
    // Python is never finalised, but a process that never started it holds no reference.
    if (!Py_IsInitialized()) return;
    CGilLock lock;
    Py_DECREF(m_object);
}

} // namespace peru::python
