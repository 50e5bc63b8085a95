#pragma once
// Starts programs named by URIs. Start arguments: the program, the command
// line arguments after it (the null string for none), the working folder
// (null: the caller's), a further object for the factory, and the priority
// level of IProcess.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IProcess.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IURI;

class IProcessFactory : public virtual IBase {
public:
    // Null when this factory does not handle the program's URI.
    virtual P<IProcess> tryStartProcess(const P<IURI>& executable, const String& arguments,
                                        const P<IURI>& workingFolder, const P<IBase>& further,
                                        int32_t priority) = 0;
    // As tryStartProcess, but throws CURITypeNotSupportedError instead of
    // returning null.
    virtual P<IProcess> startProcess(const P<IURI>& executable, const String& arguments,
                                     const P<IURI>& workingFolder, const P<IBase>& further,
                                     int32_t priority) = 0;
};

} // namespace peru
