#pragma once
// A process of a snapshot arranged as a tree by parent ids.

#include "peru/IProcessInformation.h"
#include "peru/P.h"

namespace peru {

class IArray;

class IProcessInformationNode : public virtual IProcessInformation {
public:
    // A new array of the child nodes in the order they were added; changing
    // it does not change the node.
    virtual P<IArray> getChildren() = 0;
};

} // namespace peru
