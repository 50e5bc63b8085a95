#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IProjectNode;
class IString;

// What the node-source checker reports to and asks of its caller (119).
class INodeSourceCheckerCallback : public IInterface {
public:
    static constexpr int32_t kId = 119;

    // Flags of onNodeChecked.
    static constexpr uint32_t kSourceMissing = 0x10;

    virtual void onCheckStarted() = 0;  // op1
    virtual void onCheckingNode(IProjectNode* node) = 0;  // op2
    // The node stays in the project; flags 0x10: its source is missing.
    virtual void onNodeChecked(IProjectNode* node, uint32_t flags) = 0;  // op3
    // The node's source (described by its local path, or its URL) is gone;
    // true removes the node from the project.
    virtual bool onSourceMissing(IProjectNode* node, IString* description) = 0;  // op4
    // Asked between nodes; true ends the check.
    virtual bool shouldCancel() = 0;  // op5
    // Asked by the caller after the check.
    virtual bool isCancelled() = 0;  // op6

protected:
    virtual ~INodeSourceCheckerCallback() = default;
};

}  // namespace vlmx
