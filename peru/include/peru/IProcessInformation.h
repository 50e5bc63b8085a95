#pragma once
// One process of a snapshot of the running processes: its id, its parent's id
// and the file name of its executable.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/String.h"

namespace peru {

class IProcessInformation : public virtual IBase {
public:
    virtual uint32_t getProcessId() = 0;
    virtual uint32_t getParentProcessId() = 0;
    virtual String getName() = 0;
};

} // namespace peru
