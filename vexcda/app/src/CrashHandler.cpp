#include "vexcda/app/CrashHandler.h"

namespace vexcda {

bool CrashHandlerStandsAside() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

bool InstallCrashHandler(const std::string&, const std::string&) {
    return false;
}

} // namespace vexcda
