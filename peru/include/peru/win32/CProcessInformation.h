#pragma once
// A plain read-only record of one process of a snapshot.

#include "peru/CObject.h"
#include "peru/IProcessInformation.h"

namespace peru::win32 {

class CProcessInformation : public CObject, public virtual IProcessInformation {
public:
    CProcessInformation(uint32_t processId, uint32_t parentProcessId, const String &name);

    uint32_t getProcessId() override;
    uint32_t getParentProcessId() override;
    String getName() override;

private:
    uint32_t m_processId;
    uint32_t m_parentProcessId;
    String m_name;
};

} // namespace peru::win32
