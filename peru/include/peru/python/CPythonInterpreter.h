#pragma once
// The embedded CPython interpreter (the system's Python 3). Python runs once
// per process, so every instance works on the same interpreter; the global
// object is the one to use. After the start the starting thread gives the
// interpreter's lock back, and each operation takes it for its own time.

#include <map>
#include <mutex>
#include <string>

#include "peru/CObject.h"
#include "peru/python/IPythonInterpreter.h"

namespace peru::python {

class CPythonInterpreter : public CObject, public virtual IPythonInterpreter {
public:
    // Containers nested deeper than this are refused in both directions.
    static constexpr int MAX_NESTING = 64;

    CPythonInterpreter();
    ~CPythonInterpreter() override;
    CPythonInterpreter(const CPythonInterpreter&) = delete;
    CPythonInterpreter& operator=(const CPythonInterpreter&) = delete;

    void initialize(IURI* home) override;
    void addModulePath(IURI* file, bool atFront) override;
    P<CPythonObject> importModule(const String& name) override;
    P<IVariant> callFunction(CPythonObject* module, const String& functionName,
                             const CVariantArray* arguments) override;

private:
    std::mutex m_modulesLock;
    std::map<std::string, P<CPythonObject>> m_modules; // guarded by m_modulesLock
};

} // namespace peru::python
