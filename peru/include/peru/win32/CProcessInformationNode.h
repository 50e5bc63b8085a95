#pragma once
// A process of a snapshot with the processes it started, as the process tree
// of the system information hands it out.

#include "peru/P.h"
#include "peru/IProcessInformationNode.h"
#include "peru/win32/CProcessInformation.h"

namespace peru {
class CArray;
}

namespace peru::win32 {

class CProcessInformationNode : public CProcessInformation, public IProcessInformationNode {
public:
    CProcessInformationNode(uint32_t processId, uint32_t parentProcessId, const String &name);
    ~CProcessInformationNode() override;

    P<IArray> getChildren() override;
    // Only while a tree is built.
    void addChild(const P<IProcessInformationNode> &child);

private:
    P<CArray> m_children;
};

} // namespace peru::win32
