#pragma once
// The process manager: a locked list of process factories asked in turn; the
// first process a factory gives wins.

#include <vector>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IProcessManager.h"

namespace peru {

class CProcessManager : public CObject, public IProcessManager {
public:
    CProcessManager();

    P<IProcess> tryStartProcess(const P<IURI>& executable, const String& arguments,
                                const P<IURI>& workingFolder, const P<IBase>& further,
                                int32_t priority) override;
    P<IProcess> startProcess(const P<IURI>& executable, const String& arguments,
                             const P<IURI>& workingFolder, const P<IBase>& further,
                             int32_t priority) override;
    void addFactory(const P<IProcessFactory>& factory) override;
    void removeFactory(const P<IProcessFactory>& factory) override;

private:
    P<IMutex> m_lock;
    std::vector<P<IProcessFactory>> m_factories;  // guarded by m_lock
};

} // namespace peru
