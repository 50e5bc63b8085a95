#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {
class IProjectNode;
}

// The project side of a project volume's node (20001).
class IP2VNode : public vlmx::IInterface {
public:
    static constexpr int32_t kId = 20001;

    // The project node with one reference.
    virtual vlmx::IProjectNode* getProjectNode() = 0;  // op1
    // An interface the owner keeps with the node (not counted), or null.
    virtual vlmx::IInterface* getAttachment() = 0;  // op2
    virtual void setAttachment(vlmx::IInterface* attachment) = 0;  // op3

protected:
    ~IP2VNode() = default;
};
