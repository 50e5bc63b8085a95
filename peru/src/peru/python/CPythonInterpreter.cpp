#include "pythonSupport.h"

#include "peru/python/CPythonInterpreter.h"

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "peru/CVariantArray.h"
#include "peru/CVariantNull.h"
#include "peru/createObject.h"
#include "peru/python/CPythonError.h"
#include "peru/win32/localPaths.h"
#include "peru/win32/pathText.h"

// The prefix of the Python the library was built against, where Debian keeps
// the standard library (set by the build).
#ifndef PERU_PYTHON_PREFIX
#define PERU_PYTHON_PREFIX "/usr"
#endif

namespace peru::python {

namespace {

// Python runs once per process, whichever instance started it.
std::mutex startLock;
std::atomic<bool> running{false};

void requireRunning() {
    if (!running.load(std::memory_order_acquire)) throw CPythonError(String("python interpreter is not running"));
}

std::string localPath(IURI* uri) { return uri ? win32::localPathOf(uri) : std::string(); }

// Adds the path to sys.path; false (with the Python error pending or none
// set) when it cannot.
bool addToModulePath(const std::string& path, bool atFront) {
    PyObject* modulePath = PySys_GetObject("path");
    if (!modulePath || !PyList_Check(modulePath)) return false;
    PyRef entry(PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
    if (!entry) return false;
    return (atFront ? PyList_Insert(modulePath, 0, entry.get()) : PyList_Append(modulePath, entry.get())) == 0;
}

// Python's signal module installs its own SIGINT handler when it is first
// imported, whatever the configuration says. It is imported here, once, and
// the process's own handler put back.
void keepOwnSignalHandlers() {
    struct sigaction own {};
    sigaction(SIGINT, nullptr, &own);
    PyRef signalModule(PyImport_ImportModule("_signal"));
    if (!signalModule) printPythonError();
    sigaction(SIGINT, &own, nullptr);
}

void startPython(const std::string& home) {
#if defined(__SANITIZE_ADDRESS__)
    // Python's own small-object arenas are no heap to the leak checker, which
    // would then miss the references they hold and report what they keep.
    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    preConfig.allocator = PYMEM_ALLOCATOR_MALLOC;
    const PyStatus preStatus = Py_PreInitialize(&preConfig);
    if (PyStatus_Exception(preStatus))
        throw CPythonError(String("initialization failed: ") + (preStatus.err_msg ? preStatus.err_msg : "unknown error"));
#endif
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.use_environment = 0;
    config.write_bytecode = 0;
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    PyStatus status = PyConfig_SetBytesString(&config, &config.home, PERU_PYTHON_PREFIX);
    if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        throw CPythonError(String("initialization failed: ") + (status.err_msg ? status.err_msg : "unknown error"));
    keepOwnSignalHandlers();
    const bool added = addToModulePath(home, false);
    if (!added) printPythonError();
    // The starting thread holds the interpreter's lock until here; giving it
    // back lets every thread take it through PyGILState_Ensure.
    PyEval_SaveThread();
    running.store(true, std::memory_order_release);
    if (!added) throw CPythonError(String("initialization failed: failed to add python home to module path"));
}

} // namespace

CPythonInterpreter::CPythonInterpreter() = default;

CPythonInterpreter::~CPythonInterpreter() = default;

void CPythonInterpreter::initialize(IURI* home) {
    std::lock_guard<std::mutex> lock(startLock);
    if (running.load(std::memory_order_acquire)) return;
    const std::string path = localPath(home);
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        throw CPythonError(String("initialization failed: python home uri is not a directory"));
    startPython(path);
}

void CPythonInterpreter::addModulePath(IURI* file, bool atFront) {
    requireRunning();
    const std::string path = localPath(file);
    CGilLock lock;
    if (path.empty() || !addToModulePath(path, atFront)) {
        printPythonError();
        throw CPythonError(String("adding system path failed: failed to add library path"));
    }
}

P<CPythonObject> CPythonInterpreter::importModule(const String& name) {
    requireRunning();
    const std::string key = win32::toUtf8(name);
    CGilLock lock;
    {
        std::lock_guard<std::mutex> modulesLock(m_modulesLock);
        auto cached = m_modules.find(key);
        if (cached != m_modules.end()) return cached->second;
    }
    // The import may give the interpreter's lock to other threads meanwhile;
    // Python's own import lock runs the module's code once all the same.
    PyObject* module = PyImport_ImportModule(key.c_str());
    if (!module) {
        printPythonError();
        throw CPythonError(String("could not import module: ") + name);
    }
    P<CPythonObject> imported = createObject<CPythonObject>(__FILE__, __LINE__, module);
    std::lock_guard<std::mutex> modulesLock(m_modulesLock);
    return m_modules.emplace(key, imported).first->second;
}

P<IVariant> CPythonInterpreter::callFunction(CPythonObject* module, const String& functionName,
                                             const CVariantArray* arguments) {
    if (!module) throw CPythonError(String("CPythonInterpreter::callFunction: module must not be null"));
    requireRunning();
    CGilLock lock;
    if (module->get() == Py_None) throw CPythonError(String("CPythonInterpreter::callFunction: module is of type None"));
    PyRef function(PyObject_GetAttrString(module->get(), win32::toUtf8(functionName).c_str()));
    if (!function || !PyCallable_Check(function.get())) {
        PyErr_Clear();
        throw CPythonError(String("could not find function: ") + functionName);
    }
    const int count = arguments ? arguments->getSize() : 0;
    PyRef tuple(PyTuple_New(count));
    if (!tuple) {
        printPythonError();
        throw CPythonError(String("could not map variant type to native python type"));
    }
    for (int i = 0; i < count; ++i) {
        P<IVariant> argument = arguments->get(i);
        PyTuple_SET_ITEM(tuple.get(), i, toPython(argument.get()).release());
    }
    PyRef result(PyObject_CallObject(function.get(), tuple.get()));
    if (!result) {
        printPythonError();
        return createObject<CVariantNull>(__FILE__, __LINE__);
    }
    return fromPython(result.get());
}

} // namespace peru::python

namespace peru {

template <>
P<python::IPythonInterpreter>& createGlobalObject<python::IPythonInterpreter>(
    P<python::IPythonInterpreter>& object) {
    object = createObject<python::CPythonInterpreter>("CGlobalObjFactory", 0);
    return object;
}

} // namespace peru
