/*
 * Extends the process snapshot with a list of child nodes, so processes can be arranged as a tree.
 */
#include "peru/win32/CProcessInformationNode.h"

#include "peru/CArray.h"

namespace peru::win32 {

CProcessInformationNode::CProcessInformationNode(uint32_t processId, uint32_t parentProcessId, const String &name)
    : CProcessInformation(processId, parentProcessId, name), m_children(CArray::create(__FILE__, __LINE__, 10)) {}

CProcessInformationNode::~CProcessInformationNode() = default;

P<IArray> CProcessInformationNode::getChildren() {
    // Returns a new array holding the same children, so callers can change the result without
    // changing this node.
    P<CArray> copy = CArray::create(__FILE__, __LINE__, 10);
    copy->addAll(static_cast<IArray *>(m_children.get()));
    return copy;
}

void CProcessInformationNode::addChild(const P<IProcessInformationNode> &child) { m_children->add(child.get()); }

} // namespace peru::win32
