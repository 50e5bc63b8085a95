#pragma once
// The process-wide embedded Python 3 interpreter,
// getGlobalObject<IPythonInterpreter>(). Every operation holds the
// interpreter's lock while it works, so any thread may call; operations
// other than initialize raise CPythonError while the interpreter is not
// running.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/IVariant.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"
#include "peru/python/CPythonObject.h"

namespace peru {
class CVariantArray;
}

namespace peru::python {

class IPythonInterpreter : public virtual IBase {
public:
    // Starts the interpreter once per process with the home folder on its
    // module path; the standard library comes from the system's Python. A
    // home that is not a folder raises CPythonError "initialization failed:
    // python home uri is not a directory". Does nothing when running.
    virtual void initialize(IURI* home) = 0;
    // Adds the file's path (a folder or a zip archive of modules) to the
    // module path: at its end, or at its front when atFront is set. Raises
    // CPythonError "adding system path failed: failed to add library path".
    virtual void addModulePath(IURI* file, bool atFront) = 0;
    // The module, imported on the first request for the name and then served
    // from a cache. Raises CPythonError "could not import module: " + name
    // (the Python error is printed); failures are not cached.
    virtual P<CPythonObject> importModule(const String& name) = 0;
    // Calls the module's function with the arguments (null for none) mapped
    // to Python values and maps the result back: str and bytes to
    // CVariantString, bool, float, int (32-bit, 64-bit, or unsigned 64-bit
    // beyond the signed range), list and tuple to CVariantArray, dict with
    // text keys to CVariantMap; None, other types and larger integers to
    // CVariantNull (logged). A Python error raised by the function, SystemExit
    // included, is printed and gives CVariantNull. Raises CPythonError for a
    // null or None module, a missing function, an argument that cannot be
    // mapped, a dict key that is no text, and a result that contains itself
    // or nests deeper than 64 levels.
    virtual P<IVariant> callFunction(CPythonObject* module, const String& functionName,
                                     const CVariantArray* arguments) = 0;
};

} // namespace peru::python

namespace peru {

// Makes a python::CPythonInterpreter.
template <>
P<python::IPythonInterpreter>& createGlobalObject<python::IPythonInterpreter>(
    P<python::IPythonInterpreter>& object);

} // namespace peru
