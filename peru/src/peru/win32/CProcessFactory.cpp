/*
 * Starts local programs through CProcess for URIs with the file scheme or no scheme, and adds that
 * factory to the global process manager.
 */
#include "peru/win32/CProcessFactory.h"

#include "peru/CProcessManager.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/win32/CProcess.h"

namespace peru::win32 {

P<IProcess> CProcessFactory::tryStartProcess(const P<IURI>& executable, const String& arguments,
                                             const P<IURI>& workingFolder, const P<IBase>& /*further*/,
                                             int32_t priority) {
    // Null means the URI is not handled here, either because the executable is null or because it
    // has a scheme other than "file". The further argument is not used.
    if (!executable) return nullptr;
    if (executable->hasScheme() && !executable->isScheme(String("file"))) return nullptr;
    return createObject<CProcess>("CProcessFactory", __LINE__, executable, arguments, workingFolder, priority);
}

P<IProcess> CProcessFactory::startProcess(const P<IURI>& executable, const String& arguments,
                                          const P<IURI>& workingFolder, const P<IBase>& further,
                                          int32_t priority) {
    P<IProcess> process = tryStartProcess(executable, arguments, workingFolder, further, priority);
    // startProcess turns the null result into CURITypeNotSupportedError for the executable.
    if (!process) throw CURITypeNotSupportedError(executable);
    return process;
}

} // namespace peru::win32

namespace peru {

template <>
P<IProcessManager>& createGlobalObject<IProcessManager>(P<IProcessManager>& object) {
    // The global process manager is created with this factory added to it.
    P<CProcessManager> manager = createObject<CProcessManager>("CGlobalObjFactory", 56);
    manager->addFactory(createObject<win32::CProcessFactory>("CGlobalObjFactory", 56));
    object = manager;
    return object;
}

} // namespace peru
