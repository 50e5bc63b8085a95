#pragma once
// The platform's process factory: starts programs given by "file" URIs or by
// plain paths without a scheme.

#include "peru/CObject.h"
#include "peru/IProcessFactory.h"

namespace peru::win32 {

class CProcessFactory : public CObject, public IProcessFactory {
public:
    P<IProcess> tryStartProcess(const P<IURI>& executable, const String& arguments,
                                const P<IURI>& workingFolder, const P<IBase>& further,
                                int32_t priority) override;
    P<IProcess> startProcess(const P<IURI>& executable, const String& arguments,
                             const P<IURI>& workingFolder, const P<IBase>& further,
                             int32_t priority) override;
};

} // namespace peru::win32
