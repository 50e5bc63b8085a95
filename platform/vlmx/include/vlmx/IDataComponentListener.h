#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProjectDirectory;
class IProjectNode;

// Told about changes of a data project's tree (64). The program's listener
// reads only the slots named below; the others are placeholders.
class IDataComponentListener : public IInterface {
public:
    static constexpr int32_t kId = 64;

    virtual void reserved1() = 0;  // op1
    virtual void reserved2() = 0;  // op2
    // A node was added to parent.
    virtual void onNodeAdded(IProjectDirectory* parent, IProjectNode* node) = 0;  // op3
    virtual void reserved4() = 0;  // op4
    // `replacement` took the place of `existing` in parent.
    virtual void onNodeReplaced(IProjectDirectory* parent, IProjectNode* existing,
                                IProjectNode* replacement) = 0;  // op5
    // A value of the node changed. What: 0 name, 1 source, 2 size, 3 time,
    // 4 flag, 5 label (node is then the root).
    virtual void onValueChanged(IProjectNode* node, int32_t what) = 0;  // op6
    // The node at that position was removed from parent.
    virtual void onNodeRemoved(IProjectDirectory* parent, int32_t position, IProjectNode* node) = 0;  // op7

protected:
    virtual ~IDataComponentListener() = default;
};

}  // namespace vlmx
